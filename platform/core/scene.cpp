#include "platform/core/scene.h"

#include <algorithm>

namespace kr {

Object* Scene::add(std::unique_ptr<Object> object) {
  objects_.push_back(std::move(object));
  return objects_.back().get();
}

Object* Scene::find(const std::string& name) const {
  for (auto& o : objects_)
    if (o->name() == name && !o->markedForDestroy()) return o.get();
  return nullptr;
}

size_t Scene::removeMarked() {
  size_t before = objects_.size();
  // Children go with their parents (marking is recursive); a parent that stays forgets the child.
  for (auto& o : objects_)
    if (o->markedForDestroy() && o->parent() && !o->parent()->markedForDestroy())
      o->parent()->removeChild(o.get());
  std::erase_if(pointerPresses, [](auto& p) { return p.second->object->markedForDestroy(); });
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::unique_ptr<Object>& o) { return o->markedForDestroy(); }),
                 objects_.end());
  return before - objects_.size();
}

}  // namespace kr

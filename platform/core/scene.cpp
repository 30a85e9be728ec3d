#include "platform/core/scene.h"

#include <algorithm>

namespace kr {

Object* Scene::add(std::unique_ptr<Object> object) {
  ++version_;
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
  if (focused && focused->object->markedForDestroy()) focused = nullptr;
  // The loops' lists, when they are up to date, drop what goes in place: a rebuild would visit every
  // object of the level, and the step after a coin is taken would pay for it.
  const bool listsCurrent = activeVersion_ == version_;
  ++version_;
  if (listsCurrent) {
    const auto behaviourGoes = [](const Behaviour* b) { return b->object().markedForDestroy(); };
    const auto objectGoes = [](const Object* o) { return o->markedForDestroy(); };
    std::erase_if(active_.updates, behaviourGoes);
    std::erase_if(active_.steps, behaviourGoes);
    std::erase_if(active_.movingBodies, objectGoes);
    std::erase_if(active_.trails, objectGoes);
    activeVersion_ = version_;
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::unique_ptr<Object>& o) { return o->markedForDestroy(); }),
                 objects_.end());
  return before - objects_.size();
}

const Scene::Active& Scene::rebuildActive() {
  activeVersion_ = version_;
  // Cleared, not replaced: the lists keep their room from one rebuild to the next.
  active_.updates.clear();
  active_.steps.clear();
  active_.movingBodies.clear();
  active_.trails.clear();
  for (auto& o : objects_) {
    for (auto& b : o->behaviours) {
      if (b->hasHook(Behaviour::kUpdate)) active_.updates.push_back(b.get());
      if (b->hasHook(Behaviour::kFixedUpdate)) active_.steps.push_back(b.get());
    }
    if (o->body && o->body->kind() != BodyKind::Static) active_.movingBodies.push_back(o.get());
    if (o->trail) active_.trails.push_back(o.get());
  }
  return active_;
}

}  // namespace kr

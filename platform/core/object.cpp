/*
 * Carries an object's state changes through to the engine, the physics world and the scene.
 * Activity and UI parentage are worked out by walking up parent_, while marking for destruction
 * runs down children_. Flags guard the notices, so repeating a call does not repeat its notice.
 */
#include "platform/core/object.h"

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"

namespace kr {

int MeshPart::partIndex(std::string_view name) const {
  if (!partNames) return -1;
  for (size_t i = 0; i < partNames->size(); ++i)
    if ((*partNames)[i] == name) return static_cast<int>(i);
  return -1;
}

Object::~Object() {
  if (body) engine_.physics().remove(body->id());
}

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

const UiElement* Object::uiParent() const {
  for (const Object* p = parent_; p; p = p->parent_)
    if (p->ui) return p->ui.get();
  return nullptr;
}

void Object::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  engine_.noteSwitched();
  if (active) engine_.activate(*this);
}

void Object::setPosition(glm::vec3 p) {
  transform.position = p;
  if (body) body->setPosition(p);
  noteMoved();
}

void Object::noteMoved() {
  moved_ = true;
  // Cleared before the scene is told, so further moves send no notice until the object is indexed
  // again.
  if (inDrawIndex_) {
    inDrawIndex_ = false;
    if (Scene* scene = engine_.scene()) scene->partsChanged();
  }
}

void Object::addChild(Object* child) {
  child->parent_ = this;
  children_.push_back(child);
}

void Object::removeChild(Object* child) {
  std::erase(children_, child);
}

void Object::markForDestroy() {
  if (!destroyMark_) {
    engine_.noteMarked();
    engine_.noteSwitched();
  }
  destroyMark_ = true;
  // Runs even when this object was already marked, which catches children added since.
  for (Object* c : children_) c->markForDestroy();
}

}  // namespace kr

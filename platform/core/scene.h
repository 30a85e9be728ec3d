// A loaded scene: its objects in scene-file order (parents before children) and its environment.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/draw/frame.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui_element.h"

namespace kr {

struct DrawIndex;

// A scene is the layer the pointer router sends its events through (see pointer_router.h).
class Scene final : public UiLayer {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }

  // Objects in scene-file order, depth first. Owned here; destroyed with the scene.
  const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
  Object* add(std::unique_ptr<Object> object);
  // The first object of that name, or null.
  Object* find(const std::string& name) const;
  // Removes objects marked for destruction (and their children); returns how many went.
  size_t removeMarked();

  // What the engine's loops visit, in scene-file order: behaviours with a per-frame or per-step
  // hook, objects with a body that moves (dynamic or kinematic) or a trail. Each entry is still
  // checked (active, enabled, not marked) when it is visited, so switching things on and off
  // mid-frame needs no upkeep.
  // The lists are rebuilt after objects are added or removed; a part or behaviour attached to an
  // object that is already in the scene must be followed by partsChanged().
  struct Active {
    std::vector<Behaviour*> updates;
    std::vector<Behaviour*> steps;
    std::vector<Object*> movingBodies;
    std::vector<Object*> trails;
  };
  const Active& active() { return activeVersion_ == version_ ? active_ : rebuildActive(); }
  void partsChanged() { ++version_; }
  // Counts changes of the object list and of objects' parts: caches built from the scene (the
  // loops' lists, the drawing index) compare it with the count they were built at.
  uint64_t version() const { return version_; }

  // Drawing's own cache of where things stand along the course (scene_frame.cpp); rebuilt when
  // version() moves on.
  mutable std::shared_ptr<DrawIndex> drawIndex;

  // Game time that has passed in this scene: the one clock decorative motion (spinning coins)
  // is drawn from.
  double clock = 0;

  Environment environment;
  bool activated = false;  // the engine activated its objects

  // Its objects' UI elements, one slot per object in scene-file order.
  size_t uiSlots() const override { return objects_.size(); }
  UiElement* uiAt(size_t slot) const override { return objects_[slot]->ui.get(); }

 private:
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<Object>> objects_;
  const Active& rebuildActive();

  Active active_;
  uint64_t version_ = 1;
  uint64_t activeVersion_ = 0;
};

}  // namespace kr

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

  Environment environment;
  bool activated = false;  // the engine activated its objects

  // Its objects' UI elements, one slot per object in scene-file order.
  size_t uiSlots() const override { return objects_.size(); }
  UiElement* uiAt(size_t slot) const override { return objects_[slot]->ui.get(); }

 private:
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<Object>> objects_;
};

}  // namespace kr

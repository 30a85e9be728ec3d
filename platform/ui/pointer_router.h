// Routes this frame's pointer events to the scene's buttons and joystick. Each pointer belongs to
// at most one element from its press to its release, so one finger never counts twice.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/pointer_event.h"

namespace kr {

class Screen;
struct Button;
struct UiElement;

// A scene as the pointer router sees it (core's Scene is one): its elements in drawing order, the
// fingers held on its buttons, and what every click calls first.
class UiLayer {
 public:
  // Slots in drawing order, later ones above earlier ones; a slot may hold no element.
  virtual size_t uiSlots() const = 0;
  virtual UiElement* uiAt(size_t slot) const = 0;

  // Fingers that went down on a button and are not yet lifted: (pointer id, button).
  std::vector<std::pair<int, Button*>> pointerPresses;
  // Called on every click of a button, just before its handler (a behaviour plays the click).
  std::function<void()> buttonClicked;
  // The button that keys and pads press (focus.h), and whether its ring shows: after a key or a
  // pad moved or pressed, until the next pointer press.
  Button* focused = nullptr;
  bool focusShown = false;

 protected:
  ~UiLayer() = default;
};

class PointerRouter {
 public:
  // Events are in canvas units of `screen`, where the elements are laid out.
  static void route(UiLayer& layer, const Screen& screen, const std::vector<PointerEvent>& events);
  // The harness's `press`: clicks the button bound to `handler` as a finger would. Returns false
  // when no button is bound to it; a hidden or non-interactable one swallows the click, and so does
  // any button while something `covered` the scene (an advert).
  static bool press(UiLayer& layer, const std::string& handler, bool covered = false);
  // Clicks a button as a finger would (the click sound first, then its handler).
  static void click(UiLayer& layer, Button& button);
};

}  // namespace kr

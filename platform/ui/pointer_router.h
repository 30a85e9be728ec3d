// Routes this frame's pointer events to the scene's buttons and joystick. Each pointer belongs to
// at most one element from its press to its release, so one finger never counts twice.
#pragma once
#include <string>
#include <vector>

#include "platform/core/input.h"

namespace kr {

class Scene;
class Screen;
struct Button;

class PointerRouter {
 public:
  // Events are in canvas units of `screen`, where the elements are laid out.
  static void route(Scene& scene, const Screen& screen, const std::vector<PointerEvent>& events);
  // The harness's `press`: clicks the button bound to `handler` as a finger would. Returns false
  // when no button is bound to it; a hidden or non-interactable one swallows the click.
  static bool press(Scene& scene, const std::string& handler);
};

}  // namespace kr

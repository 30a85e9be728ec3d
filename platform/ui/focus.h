// Keys and gamepads move a focus over a scene's buttons: one button at a time, moved by arrows and
// Tab (or the d-pad and stick), pressed by Enter, Space or the pad's A. The focus starts on the
// screen's main button (a button marked "main" in its scene file), else the first in reading order.
// It covers only what a finger could press: shown, interactable buttons above the topmost shown
// panel that blocks the pointer. While the on-screen joystick shows (a running level), the keys
// steer and nothing is focused.
#pragma once
#include <vector>

namespace kr {

class Screen;
class UiLayer;
struct Button;

enum class FocusMove { Up, Down, Left, Right, Next, Previous };

// What the keys and pads asked of the focus during one frame.
struct FocusInput {
  std::vector<FocusMove> moves;  // in order
  bool press = false;            // Enter, Space, the pad's A
  bool pointerUsed = false;      // a finger or the mouse went down: the focus ring hides
  bool any() const { return !moves.empty() || press || pointerUsed; }
};

class FocusRouter {
 public:
  // The focused button: the one kept, while it can still be pressed, else the screen's starting
  // one (which becomes the kept one). Null when nothing can be focused.
  static Button* current(UiLayer& layer, const Screen& screen);
  // Whether a finger could press `button` now: shown, interactable, bound, and not under a shown
  // panel that blocks the pointer. A back key presses only such a button.
  static bool reachable(UiLayer& layer, const Button& button);
  // Moves the focus and presses the focused button, as this frame's keys and pads asked.
  static void apply(UiLayer& layer, const Screen& screen, const FocusInput& input);
};

}  // namespace kr

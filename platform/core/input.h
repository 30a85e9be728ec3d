// Input gathered during the first step of a frame: pointer events in canvas units, and the
// horizontal steering axis from keys and gamepads, and what keys and pads asked of the menus. Touch and mouse
// arrive as pointers with ids, so one finger never counts twice.
#pragma once
#include <optional>
#include <vector>

#include "platform/ui/focus.h"
#include "platform/ui/pointer_event.h"

namespace kr {

struct Input {
  std::vector<PointerEvent> pointers;  // this frame's, in order
  float keyAxis = 0;                   // arrows / A-D: -1, 0 or +1
  float padAxis = 0;                   // gamepad left stick, dead zone applied
  std::optional<float> heldAxis;       // the harness holds the joystick here
  bool backRequested = false;          // Escape, Backspace, the pad's B, the phone's back key
  bool focusLost = false;              // the window lost focus during this frame
  bool pauseRequested = false;         // P or the pad's Start: pause a running level, or resume it
  bool padLost = false;                // a gamepad was unplugged during this frame
  FocusInput focus;                    // this frame's focus moves and presses (keys, pads)
};

}  // namespace kr

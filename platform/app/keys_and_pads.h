// Keys and gamepads as the game reads them: SDL's key and game-controller events, from the window or
// from the harness (which builds the same events), turned into a frame's input. Arrows, Tab, Enter,
// Space and the pad's d-pad, stick and A drive the menus' focus; Escape, Backspace and B are back;
// P and Start pause; the arrows, A/D, the d-pad and the left stick steer; F11 and Alt+Enter ask
// for fullscreen. Nothing here calls SDL: a headless run never loads it.
#pragma once
#include <SDL.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/core/input.h"

namespace kr {

class KeysAndPads {
 public:
  // Takes one event; events of other kinds are left alone.
  void handle(const SDL_Event& e);
  // Writes what the events since the last call mean into this frame's input, and forgets the
  // one-off presses. Held keys and sticks go on steering.
  void apply(Input& in);
  // F11 or Alt+Enter since the last call (cleared by reading it).
  bool takeFullscreenToggle();
  // The window lost the keyboard: nothing stays held.
  void releaseAll();

 private:
  struct Pad {
    float x = 0, y = 0;  // the left stick, -1 to +1
    bool left = false, right = false;
    int stickX = 0, stickY = 0;  // the stick's last focus step (-1, 0, +1), for one move a push
  };
  std::set<SDL_Scancode> held_;
  std::map<SDL_JoystickID, Pad> pads_;
  FocusInput focus_;
  bool back_ = false, pause_ = false, padLost_ = false, fullscreen_ = false;
};

// The events the harness builds from its words: SDL's key names with modifiers joined by '+'
// ("Escape", "Return", "Down", "F11", "Alt+Return", "Shift+Tab"), the game controller's button
// names ("a", "b", "start", "dpup") and axis names ("leftx", from -1 to +1). Null for an unknown name.
std::optional<SDL_Event> keyEvent(const std::string& name, bool down);
std::optional<SDL_Event> padButtonEvent(const std::string& name, bool down);
std::optional<SDL_Event> padAxisEvent(const std::string& name, float value);
// The pad the harness's events come from.
constexpr SDL_JoystickID kHarnessPad = 0;

}  // namespace kr

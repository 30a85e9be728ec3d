// The window's mode, as the game's options see it: the desktop's window goes fullscreen and back,
// and a headless run keeps the setting with no window. The host that runs the engine provides it.
#pragma once

namespace kr {

class DisplayMode {
 public:
  virtual bool fullscreen() const = 0;
  // Applies it at once and keeps it in the save (`optionsFullscreen`) for the next start.
  virtual void setFullscreen(bool on) = 0;

 protected:
  ~DisplayMode() = default;
};

}  // namespace kr

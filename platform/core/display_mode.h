// The player's screen and hands as the game's options see them: the desktop's window goes fullscreen
// and back (a headless run keeps the setting with no window), the system may ask for less motion,
// and gamepads can buzz. The host that runs the engine provides it.
#pragma once

namespace kr {

class DisplayMode {
 public:
  virtual bool fullscreen() const = 0;
  // Applies it at once and keeps it in the save (`optionsFullscreen`) for the next start.
  virtual void setFullscreen(bool on) = 0;
  // Whether the player can change it here (a page goes fullscreen by its own gesture, not this).
  virtual bool fullscreenAvailable() const = 0;
  // The system's own wish for less motion on screen (the page's prefers-reduced-motion), the
  // default of the game's reduced-motion option.
  virtual bool prefersReducedMotion() const = 0;
  // A short buzz of the gamepads in hand (a crash, a checkpoint), 0-1 strong.
  virtual void rumble(float strength, float seconds) = 0;

 protected:
  ~DisplayMode() = default;
};

}  // namespace kr

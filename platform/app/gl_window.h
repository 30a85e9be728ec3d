// An SDL window with an OpenGL 3.3 core context: a real one for play, or a hidden one on SDL's
// offscreen driver for headless screenshots (no X server needed).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace kr {

class GlWindow {
 public:
  // Null and `error` set when no usable display or context exists.
  static std::unique_ptr<GlWindow> open(bool offscreen, int width, int height, std::string& error);
  ~GlWindow();
  SDL_Window* window() const { return window_; }
  void swap();
  // The drawable size in pixels (differs from the window size on high-DPI screens).
  void drawableSize(int& width, int& height) const;

 private:
  GlWindow() = default;
  // What differs by platform (gl_window_desktop.cpp, gl_window_web.cpp): the context's attributes
  // set before the window is made, and the window's flags; then, with the context current, how the
  // swaps follow the display.
  // Whether the environment names a display to open at all; otherwise `why` is the one line that
  // says so, said before the video drivers are tried (some print to the terminal as they fail).
  static bool displayNamed(std::string& why);
  static uint32_t prepareContext(bool offscreen, int& width, int& height);
  void followDisplay(bool offscreen);
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace kr

// An SDL window with an OpenGL 3.3 core context: a real one for play, or a hidden one on SDL's
// offscreen driver for headless screenshots (no X server needed).
#pragma once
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
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace kr

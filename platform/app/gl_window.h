// An SDL window with an OpenGL 3.3 core context: a real one for play, or a hidden one on SDL's
// offscreen driver for headless screenshots (no X server needed).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace kr {

// Where a window sits on the desktop and how large it is, in screen points, when not fullscreen.
// Where a window stands: the top-left corner of its frame (title bar and borders included, which
// is where a window manager puts a new window asked for there), and the size of what it shows.
struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
  bool known() const { return width > 0 && height > 0; }
};

class GlWindow {
 public:
  // Null and `error` set when no usable display or context exists. A play window opens at `kept`
  // when that still lies on a display, else at width x height when `sizeGiven`, else fitted to the
  // display (9:16, at most nine tenths of its usable height), centred; fullscreen when asked.
  static std::unique_ptr<GlWindow> open(bool offscreen, int width, int height, std::string& error,
                                        bool sizeGiven = true, const WindowPlace& kept = {},
                                        bool fullscreen = false);
  ~GlWindow();
  SDL_Window* window() const { return window_; }
  void swap();
  // The drawable size in pixels (differs from the window size on high-DPI screens).
  void drawableSize(int& width, int& height) const;
  // Fills the display (the desktop's, at its own size), or goes back to the window it was.
  void setFullscreen(bool on);
  bool fullscreen() const;
  // The window's place now, when it is not fullscreen; the one it had before going fullscreen
  // when it is. Unknown on the page and offscreen.
  WindowPlace place() const;
  // The title bar's and task switcher's icon, from RGBA rows.
  void setIcon(const unsigned char* rgba, int width, int height);

 private:
  GlWindow() = default;
  // What differs by platform (gl_window_desktop.cpp, gl_window_web.cpp): whether the environment
  // names a display at all (`why` is the one line when not, said before the video drivers are
  // tried, as some print to the terminal when they fail), the context's attributes and the window's
  // flags and place, and, with the context current, how the swaps follow the display.
  static bool displayNamed(std::string& why);
  static uint32_t prepareContext(bool offscreen, int& width, int& height);
  static void placeWindow(int& x, int& y, int& width, int& height, bool sizeGiven, const WindowPlace& kept);
  void followDisplay(bool offscreen);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool offscreen_ = false;
  WindowPlace windowed_;  // kept while fullscreen
};

}  // namespace kr

#include "platform/app/gl_window.h"

#include "platform/app/sdl_library.h"

namespace kr {

std::unique_ptr<GlWindow> GlWindow::open(bool offscreen, int width, int height, std::string& error,
                                         bool sizeGiven, const WindowPlace& kept, bool fullscreen) {
  std::string why;
  if (!offscreen && !displayNamed(why)) {
    error = why;
    return nullptr;
  }
  if (!sdlLibrary(&why)) {
    error = "the video system could not start: " + why;
    return nullptr;
  }
  if (offscreen) sdl().SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("the video system could not start: ") + sdl().GetError();
    return nullptr;
  }
  const char* driver = sdl().GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  // With no display SDL may fall back to a driver that shows nothing: a window nobody sees is a bug.
  if (!offscreen && (name == "offscreen" || name == "dummy" || name.empty())) {
    error = "no display is available (video driver \"" + name +
            "\"); start the game on a desktop session, or run it with --headless";
    sdl().QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  uint32_t flags = prepareContext(offscreen, width, height);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (!offscreen) placeWindow(x, y, width, height, sizeGiven, kept);
  std::unique_ptr<GlWindow> w(new GlWindow());
  w->offscreen_ = offscreen;
  w->window_ = sdl().CreateWindow("Kickroll", x, y, width, height, flags);
  if (!w->window_) {
    error = std::string("the window could not be created: ") + sdl().GetError();
    return nullptr;
  }
  w->context_ = sdl().GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("no OpenGL 3.3 core context: ") + sdl().GetError();
    return nullptr;
  }
  sdl().GL_MakeCurrent(w->window_, w->context_);
  w->followDisplay(offscreen);
  if (fullscreen && !offscreen) w->setFullscreen(true);
  return w;
}

GlWindow::~GlWindow() {
  if (context_) sdl().GL_DeleteContext(context_);
  if (window_) sdl().DestroyWindow(window_);
  sdl().QuitSubSystem(SDL_INIT_VIDEO);
}

void GlWindow::swap() {
  sdl().GL_SwapWindow(window_);
}

void GlWindow::drawableSize(int& width, int& height) const {
  sdl().GL_GetDrawableSize(window_, &width, &height);
}

bool GlWindow::fullscreen() const {
  return (sdl().GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void GlWindow::setFullscreen(bool on) {
  if (offscreen_ || on == fullscreen()) return;
  if (on) windowed_ = place();
  sdl().SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

WindowPlace GlWindow::place() const {
  if (offscreen_) return {};
  if (fullscreen()) return windowed_;
  WindowPlace p;
  sdl().GetWindowPosition(window_, &p.x, &p.y);
  sdl().GetWindowSize(window_, &p.width, &p.height);
  // SDL says where the picture is; a window opened at that place would come back lower by its
  // title bar, one bar more at each start. Where the window manager does not say, as under
  // Wayland, the picture's place is all there is.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (sdl().GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
    p.x -= left;
    p.y -= top;
  }
  return p;
}

void GlWindow::setIcon(const unsigned char* rgba, int width, int height) {
  if (offscreen_ || !rgba) return;
  // The pixels are borrowed for the call: SDL copies them into the window's icon.
  SDL_Surface* icon =
      sdl().CreateRGBSurfaceFrom(const_cast<unsigned char*>(rgba), width, height, 32, width * 4, 0x000000ffu,
                                 0x0000ff00u, 0x00ff0000u, 0xff000000u);
  if (!icon) return;
  sdl().SetWindowIcon(window_, icon);
  sdl().FreeSurface(icon);
}

}  // namespace kr

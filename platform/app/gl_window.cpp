#include "platform/app/gl_window.h"

#include "platform/app/sdl_library.h"

namespace kr {

std::unique_ptr<GlWindow> GlWindow::open(bool offscreen, int width, int height, std::string& error) {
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
  std::unique_ptr<GlWindow> w(new GlWindow());
  w->window_ =
      sdl().CreateWindow("Kickroll", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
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

}  // namespace kr

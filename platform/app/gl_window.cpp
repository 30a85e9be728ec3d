#include "platform/app/gl_window.h"

#include "platform/app/sdl_library.h"

#ifdef __EMSCRIPTEN__
#include "platform/app/web_page.h"
#endif

namespace kr {

std::unique_ptr<GlWindow> GlWindow::open(bool offscreen, int width, int height, std::string& error) {
  std::string why;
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
#ifdef __EMSCRIPTEN__
  // A browser's canvas: WebGL 2 is GLES 3.0. The page sizes the canvas to its CSS box times the
  // device-pixel ratio (web_page.cpp), so SDL is told neither to resize it nor to scale it.
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  page::fitCanvas(width, height);
  Uint32 flags = SDL_WINDOW_OPENGL;
#else
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags =
      SDL_WINDOW_OPENGL | (offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
#endif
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
#ifndef __EMSCRIPTEN__  // the page's animation callback already follows the display
  if (!offscreen) sdl().GL_SetSwapInterval(1);
#endif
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

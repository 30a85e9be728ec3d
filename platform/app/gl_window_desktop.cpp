#include <cstdlib>

#include "platform/app/gl_window.h"
#include "platform/app/sdl_library.h"

namespace kr {

bool GlWindow::displayNamed(std::string& why) {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  // A chosen driver (SDL_VIDEODRIVER=kmsdrm on a console) is left to SDL to try.
  if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER")) return true;
  why =
      "no display is available (neither DISPLAY nor WAYLAND_DISPLAY is set); start the game on a "
      "desktop session, or run it with --headless";
  return false;
}

uint32_t GlWindow::prepareContext(bool offscreen, int&, int&) {
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  return SDL_WINDOW_OPENGL |
         (offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
}

void GlWindow::followDisplay(bool offscreen) {
  if (!offscreen) sdl().GL_SetSwapInterval(1);
}

}  // namespace kr

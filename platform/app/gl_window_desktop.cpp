#include <algorithm>
#include <cstdlib>

#include "platform/app/gl_window.h"
#include "platform/app/sdl_library.h"
#include "platform/render/software_rasteriser.h"

namespace kr {

bool GlWindow::displayNamed(std::string& why) {
  // The class the desktop entry's StartupWMClass names, and the Wayland app id: the desktop finds
  // the entry's name and icon for the window by it. SDL reads them from the environment as its
  // video system starts (a player's own setting stays).
  ::setenv("SDL_VIDEO_X11_WMCLASS", "org.kickroll.Kickroll", 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", "org.kickroll.Kickroll", 0);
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
  // Before SDL loads the GL library for the window: a software driver reads its settings then.
  render::prepareSoftwareRasteriser();
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  return SDL_WINDOW_OPENGL |
         (offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
}

void GlWindow::placeWindow(int& x, int& y, int& width, int& height, bool sizeGiven, const WindowPlace& kept) {
  // The last place, while a display still holds all of it (a monitor may have gone since).
  if (kept.known() && !sizeGiven) {
    for (int d = 0, n = sdl().GetNumVideoDisplays(); d < n; ++d) {
      SDL_Rect usable;
      if (sdl().GetDisplayUsableBounds(d, &usable) != 0) continue;
      if (kept.x >= usable.x && kept.y >= usable.y && kept.x + kept.width <= usable.x + usable.w &&
          kept.y + kept.height <= usable.y + usable.h) {
        x = kept.x, y = kept.y, width = kept.width, height = kept.height;
        return;
      }
    }
  }
  SDL_Rect usable;
  if (sdl().GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  if (!sizeGiven) {
    // A phone's shape, as tall as fits with room for the title bar: nine tenths of the usable height.
    height = usable.h * 9 / 10;
    width = height * 9 / 16;
    if (width > usable.w * 9 / 10) {
      width = usable.w * 9 / 10;
      height = width * 16 / 9;
    }
  }
  // Centred in what the panels leave, never above its top edge (the title bar would be lost).
  x = usable.x + std::max(0, (usable.w - width) / 2);
  y = usable.y + std::max(0, (usable.h - height) / 2);
}

void GlWindow::followDisplay(bool offscreen) {
  if (!offscreen) sdl().GL_SetSwapInterval(1);
}

}  // namespace kr

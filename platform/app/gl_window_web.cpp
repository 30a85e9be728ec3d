#include "platform/app/gl_window.h"
#include "platform/app/sdl_library.h"
#include "platform/app/web_page.h"

namespace kr {

bool GlWindow::displayNamed(std::string&) {
  return true;  // the page's canvas
}

uint32_t GlWindow::prepareContext(bool, int& width, int& height) {
  // A browser's canvas: WebGL 2 is GLES 3.0. The page sizes the canvas to its CSS box times the
  // device-pixel ratio (web_page_web.cpp), so SDL is told neither to resize it nor to scale it.
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  page::fitCanvas(width, height);
  return SDL_WINDOW_OPENGL;
}

// The page's canvas fills the page's box: the page, not SDL, places it.
void GlWindow::placeWindow(int&, int&, int&, int&, bool, const WindowPlace&) {}

// The page's animation callback already follows the display.
void GlWindow::followDisplay(bool) {}

}  // namespace kr

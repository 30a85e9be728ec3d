// SDL2, as one table of the functions the app calls. A native build links it (sdl_library_linked.cpp,
// which the page shares); one made with KICKROLL_OPEN_LIBRARIES_LATE opens it the first time the
// game needs it (a window, a picture, the save folder: sdl_library_opened.cpp), so that a headless
// run never loads the display, input and sound systems it brings (X11, Wayland, PulseAudio and
// theirs, some fifty libraries). The code calls SDL through this table either way.
#pragma once
#include <SDL.h>

#include <string>

namespace kr {

// Every SDL2 function the app calls, by its name without "SDL_".
#define KR_SDL_FUNCTIONS(X)    \
  X(CreateRGBSurfaceFrom)      \
  X(CreateWindow)              \
  X(FreeSurface)               \
  X(GetDisplayUsableBounds)    \
  X(GetNumVideoDisplays)       \
  X(GetWindowBordersSize)      \
  X(GetWindowFlags)            \
  X(GetWindowPosition)         \
  X(SetWindowFullscreen)       \
  X(SetWindowIcon)             \
  X(DestroyWindow)             \
  X(GL_CreateContext)          \
  X(GL_DeleteContext)          \
  X(GL_GetDrawableSize)        \
  X(GL_MakeCurrent)            \
  X(GL_SetAttribute)           \
  X(GL_SetSwapInterval)        \
  X(GL_SwapWindow)             \
  X(GameControllerClose)       \
  X(GameControllerGetJoystick) \
  X(GameControllerOpen)        \
  X(GameControllerRumble)      \
  X(GetBasePath)               \
  X(GetCurrentVideoDriver)     \
  X(GetError)                  \
  X(GetPerformanceCounter)     \
  X(GetPerformanceFrequency)   \
  X(GetPrefPath)               \
  X(GetWindowSize)             \
  X(InitSubSystem)             \
  X(JoystickInstanceID)        \
  X(PollEvent)                 \
  X(QuitSubSystem)             \
  X(SetHint)                   \
  X(SetWindowSize)             \
  X(free)

struct SdlLibrary {
#define KR_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  KR_SDL_FUNCTIONS(KR_SDL_POINTER)
#undef KR_SDL_POINTER
};

// Fills the table from the library (sdl_library_linked.cpp or sdl_library_opened.cpp, whichever the
// build chose); on failure leaves it and sets `failure` to one line.
void fillSdlLibrary(SdlLibrary& sdl, std::string& failure);

// The library, filled on the first call; null when it cannot be opened or lacks a function (only
// when opened late: a linked one the loader has found), and then `error` (when given) says why.
// Main thread only.
const SdlLibrary* sdlLibrary(std::string* error = nullptr);

}  // namespace kr

namespace kr {

// The library for code that runs only once it is open (a window exists): stops the process with
// one line if it is not.
const SdlLibrary& sdl();

}  // namespace kr

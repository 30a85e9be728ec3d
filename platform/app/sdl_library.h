// SDL2, opened the first time the game needs it (a window, a picture, the save folder), not at
// start-up: the library brings in the display, input and sound systems it knows (X11, Wayland,
// PulseAudio and theirs, some fifty libraries), which a headless run never uses and which would
// otherwise be loaded and relocated before main. The browser build links SDL2 and fills the same
// table directly.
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

// Fills the table from the library (sdl_library_desktop.cpp opens it, sdl_library_web.cpp links
// it); on failure leaves it and sets `failure` to one line.
void fillSdlLibrary(SdlLibrary& sdl, std::string& failure);

// The library, opened on the first call; null when it cannot be opened or lacks a function, and
// then `error` (when given) says why. Main thread only.
const SdlLibrary* sdlLibrary(std::string* error = nullptr);

}  // namespace kr

namespace kr {

// The library for code that runs only once it is open (a window exists): stops the process with
// one line if it is not.
const SdlLibrary& sdl();

}  // namespace kr

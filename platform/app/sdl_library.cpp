/*
 * Fills one static table of SDL function pointers and hands out its address. The first call to
 * sdlLibrary() does the work and its outcome is kept, success or failure, so later calls neither
 * open the library nor look anything up again. sdl() wraps it for callers that cannot go on
 * without the table.
 */
#include "platform/app/sdl_library.h"

#include <cstdio>
#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace kr {

const SdlLibrary* sdlLibrary(std::string* error) {
  static SdlLibrary sdl;
  static bool loaded = false;
  static std::string failure;
  if (loaded) return &sdl;
#ifdef __EMSCRIPTEN__
  (void)error;  // linked: nothing can be missing
#define KR_SDL_DIRECT(name) sdl.name = &::SDL_##name;
  KR_SDL_FUNCTIONS(KR_SDL_DIRECT)
#undef KR_SDL_DIRECT
#else
  if (failure.empty()) {
    // Kept open for the life of the process, as a linked library would be.
    void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* why = ::dlerror();
      failure = std::string("cannot load the SDL2 library: ") + (why ? why : "unknown error");
    } else {
      // Filled apart from the static table, which is assigned only once every lookup has
      // succeeded; `failure` keeps the first missing name.
      SdlLibrary found;
#define KR_SDL_LOOKUP(name)                                                            \
  found.name = reinterpret_cast<decltype(found.name)>(::dlsym(library, "SDL_" #name)); \
  if (found.name == nullptr && failure.empty()) failure = "the SDL2 library has no SDL_" #name;
      KR_SDL_FUNCTIONS(KR_SDL_LOOKUP)
#undef KR_SDL_LOOKUP
      if (failure.empty()) sdl = found;
    }
  }
  if (!failure.empty()) {
    if (error) *error = failure;
    return nullptr;
  }
#endif
  loaded = true;
  return &sdl;
}

}  // namespace kr

namespace kr {

const SdlLibrary& sdl() {
  std::string error;
  const SdlLibrary* library = sdlLibrary(&error);
  // A reference cannot be null, so there is nothing to return here.
  if (!library) {
    std::fprintf(stderr, "kickroll: %s\n", error.c_str());
    std::abort();
  }
  return *library;
}

}  // namespace kr

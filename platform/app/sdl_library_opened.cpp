// SDL2 opened by name the first time the game needs it, in a build made with
// KICKROLL_OPEN_LIBRARIES_LATE: a headless run then never loads it, nor the fifty display, input
// and sound libraries it brings.
#include <dlfcn.h>

#include "platform/app/sdl_library.h"

namespace kr {

void fillSdlLibrary(SdlLibrary& sdl, std::string& failure) {
  // Kept open for the life of the process, as a linked library would be.
  void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    failure = std::string("cannot load the SDL2 library: ") + (why ? why : "unknown error");
    return;
  }
  SdlLibrary found;
#define KR_SDL_LOOKUP(name)                                                            \
  found.name = reinterpret_cast<decltype(found.name)>(::dlsym(library, "SDL_" #name)); \
  if (found.name == nullptr && failure.empty()) failure = "the SDL2 library has no SDL_" #name;
  KR_SDL_FUNCTIONS(KR_SDL_LOOKUP)
#undef KR_SDL_LOOKUP
  if (failure.empty()) sdl = found;
}

}  // namespace kr

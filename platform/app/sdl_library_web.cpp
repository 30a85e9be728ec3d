// The page links SDL2: the table points straight at it and nothing can be missing.
#include "platform/app/sdl_library.h"

namespace kr {

void fillSdlLibrary(SdlLibrary& sdl, std::string&) {
#define KR_SDL_DIRECT(name) sdl.name = &::SDL_##name;
  KR_SDL_FUNCTIONS(KR_SDL_DIRECT)
#undef KR_SDL_DIRECT
}

}  // namespace kr

// SDL2 linked into the game, as a distribution builds it and as the page always is: the table
// points straight at the library, which the loader has mapped before main, so nothing can be
// missing here.
#include "platform/app/sdl_library.h"

namespace kr {

void fillSdlLibrary(SdlLibrary& sdl, std::string&) {
#define KR_SDL_DIRECT(name) sdl.name = &::SDL_##name;
  KR_SDL_FUNCTIONS(KR_SDL_DIRECT)
#undef KR_SDL_DIRECT
}

}  // namespace kr

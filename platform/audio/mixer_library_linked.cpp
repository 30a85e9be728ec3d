// The mixer library linked into the game (a native build by default, and always the page): its calls
// are taken as they are.
#include "platform/audio/mixer_library.h"

namespace kr::audio_detail {

MixerLibrary mix;

bool loadMixer(std::string&) {
  if (mix.loaded) return true;
#define KR_MIX_DIRECT(name) mix.name = &::Mix_##name;
  KR_MIX_FUNCTIONS(KR_MIX_DIRECT)
#undef KR_MIX_DIRECT
#define KR_SDL_DIRECT(name) mix.SDL_##name = &::SDL_##name;
  KR_MIX_SDL_FUNCTIONS(KR_SDL_DIRECT)
#undef KR_SDL_DIRECT
  mix.loaded = true;
  return true;
}

}  // namespace kr::audio_detail

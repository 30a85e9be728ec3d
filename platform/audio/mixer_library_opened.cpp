// The mixer library opened by name when the first mixer device is made, in a build made with
// KICKROLL_OPEN_LIBRARIES_LATE.
#include <dlfcn.h>

#include "platform/audio/mixer_library.h"

namespace kr::audio_detail {

// Looks up each mixer and SDL call by name and keeps the pointers in this one table, null until
// loadMixer has found them all. makeMixerAudio therefore calls loadMixer before openMixer or
// MixerAudio uses it.
MixerLibrary mix;

bool loadMixer(std::string& error) {
  if (mix.loaded) return true;
  // RTLD_NOW makes an unresolved function fail here, where silence is still a fallback, not at its
  // first call.
  void* library = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    error = std::string("cannot load the mixer library: ") + (why ? why : "unknown error");
    return false;
  }
  // Filled apart from `mix`, so a failed lookup leaves no pointers into a closed library there.
  MixerLibrary found;
  // A miss doesn't end the search: with two names missing, `error` holds the later one.
  bool complete = true;
#define KR_MIX_LOOKUP(name)                                                            \
  found.name = reinterpret_cast<decltype(found.name)>(::dlsym(library, "Mix_" #name)); \
  if (found.name == nullptr) {                                                         \
    error = "the mixer library has no Mix_" #name;                                     \
    complete = false;                                                                  \
  }
  KR_MIX_FUNCTIONS(KR_MIX_LOOKUP)
#undef KR_MIX_LOOKUP
#define KR_SDL_LOOKUP(name)                                                                        \
  found.SDL_##name = reinterpret_cast<decltype(found.SDL_##name)>(::dlsym(library, "SDL_" #name)); \
  if (found.SDL_##name == nullptr) {                                                               \
    error = "the mixer library brings no SDL_" #name;                                              \
    complete = false;                                                                              \
  }
  KR_MIX_SDL_FUNCTIONS(KR_SDL_LOOKUP)
#undef KR_SDL_LOOKUP
  if (!complete) {
    ::dlclose(library);
    return false;
  }
  mix = found;
  // Set after the copy, which brings over `found.loaded`, still false.
  mix.loaded = true;
  return true;
}

}  // namespace kr::audio_detail

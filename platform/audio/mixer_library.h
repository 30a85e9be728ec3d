// Internal to the audio room: the SDL2_mixer calls the mixer device makes, found once. A native
// build links the library (mixer_library_linked.cpp, which the page shares); one made with
// KICKROLL_OPEN_LIBRARIES_LATE opens it when the first mixer device is made (mixer_library_opened.cpp),
// not at start-up: it brings in the decoders of every format it knows and their own libraries,
// which a headless run never uses.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace kr::audio_detail {

#define KR_MIX_FUNCTIONS(X) \
  X(AllocateChannels)       \
  X(CloseAudio)             \
  X(FreeChunk)              \
  X(GroupOldest)            \
  X(HaltChannel)            \
  X(HookMusic)              \
  X(LoadWAV_RW)             \
  X(MasterVolume)           \
  X(OpenAudioDevice)        \
  X(Pause)                  \
  X(PlayChannel)            \
  X(Playing)                \
  X(Quit)                   \
  X(Resume)                 \
  X(SetPostMix)             \
  X(Volume)
// SDL2 itself, which the mixer library brings in: the audio system's calls, found through it.
#define KR_MIX_SDL_FUNCTIONS(X) \
  X(GetError)                   \
  X(InitSubSystem)              \
  X(QuitSubSystem)              \
  X(RWFromConstMem)             \
  X(ResetHint)                  \
  X(SetHintWithPriority)

struct MixerLibrary {
#define KR_MIX_POINTER(name) decltype(&::Mix_##name) name = nullptr;
  KR_MIX_FUNCTIONS(KR_MIX_POINTER)
#undef KR_MIX_POINTER
#define KR_SDL_POINTER(name) decltype(&::SDL_##name) SDL_##name = nullptr;
  KR_MIX_SDL_FUNCTIONS(KR_SDL_POINTER)
#undef KR_SDL_POINTER
  bool loaded = false;
};

extern MixerLibrary mix;

// Resolves every function the device calls; false (and `error`) when the library or one of them is
// missing, in which case the game plays silently.
bool loadMixer(std::string& error);

}  // namespace kr::audio_detail

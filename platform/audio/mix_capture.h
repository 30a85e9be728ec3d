// Internal to the audio room: the SDL_mixer post-mix callback that forwards each mixed buffer to the
// hook set with setMixCapture().
#pragma once
#include <SDL.h>

namespace kr::audio_detail {

// Install with Mix_SetPostMix(forwardMix, nullptr). Runs on SDL's audio thread.
void SDLCALL forwardMix(void* unused, Uint8* stream, int len);

}  // namespace kr::audio_detail

// The SDL2_mixer device: 44.1 kHz 16-bit stereo, clips overlap on their own channels.
//
// Opening: the default driver first; if that fails (no sound card: ALSA cannot open a device) the audio
// subsystem is started again on SDL's dummy driver, which consumes the mix at real-time pace, so the
// game and the capture hook behave exactly as with a sound card, only silently. If even that fails,
// makeMixerAudio returns the silent device. Each of these fallbacks writes one log line.
//
// Channels: a clip starts on a channel that is not playing (its volume is set before it starts, so no
// buffer is ever mixed at a stale volume). When all are busy the channel count doubles, up to
// kMaxChannels; past that the oldest clip is stopped to make room. A dropped sound would be a bug
// nobody notices, a stolen one at 128 overlapping clips is inaudible.
//
// Music: SDL_mixer's own music stream plays one track, and its fades wait in a delay loop while the
// old track fades out. So the music is ours (music_player.h), on SDL_mixer's music hook: two Ogg
// Vorbis tracks decoded as they play, cross-fading inside the mix, ducked and muffled under the
// pause panel. The master volume of SDL_mixer reaches only the channels, so the music's gain is
// master x music, given to the player.
//
// SDL_mixer is one global mixer, so only one mixer device can be open at a time; asking for a second
// one while the first lives gives the silent device and a log line.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/mix_capture.h"
#include "platform/audio/mixer_library.h"
#include "platform/audio/music_player.h"
#include "platform/base/log.h"
#include "platform/base/regular_file.h"

namespace kr {
namespace {

using audio_detail::loadMixer;
using audio_detail::mix;

constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;  // about 23 ms per mixed buffer
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 128;

std::atomic<bool> g_mixerOpen{false};

// SDL_mixer's music hook: the buffer arrives silent and the channels are mixed over what it writes.
void SDLCALL mixMusic(void* player, Uint8* stream, int len) {
  // The device is opened as 16-bit stereo with no format changes allowed.
  static_cast<MusicPlayer*>(player)->mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

int toMixVolume(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Starts the audio subsystem and opens the mixer on whatever driver SDL picks now. On failure
// everything is shut again and `error` says why.
bool openMixer(std::string& error) {
  if (mix.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = mix.SDL_GetError();
    return false;
  }
  // No changes allowed: SDL converts if the hardware differs, so the mix is always what we asked for.
  if (mix.OpenAudioDevice(kFrequency, AUDIO_S16SYS, 2, kChunkFrames, nullptr, 0) != 0) {
    error = mix.SDL_GetError();
    mix.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

class MixerAudio final : public AudioDevice {
 public:
  explicit MixerAudio(DebugLog& log) : log_(log), music_(kFrequency) {
    channels_ = mix.AllocateChannels(kFirstChannels);
    mix.MasterVolume(MIX_MAX_VOLUME);
    mix.HookMusic(mixMusic, &music_);
    mix.SetPostMix(audio_detail::forwardMix, nullptr);
  }

  ~MixerAudio() override {
    mix.SetPostMix(nullptr, nullptr);
    mix.HookMusic(nullptr, nullptr);  // returns once no fill is running
    mix.HaltChannel(-1);
    for (Mix_Chunk* chunk : chunks_) mix.FreeChunk(chunk);
    mix.MasterVolume(MIX_MAX_VOLUME);  // SDL_mixer keeps it across opens
    mix.CloseAudio();
    mix.Quit();
    mix.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_mixerOpen.store(false);
  }

  ClipId load(const std::string& path) override {
    if (const auto it = ids_.find(path); it != ids_.end()) return it->second;
    // Read by us, not by the mixer: only a regular file of a sound's size, opened without waiting.
    std::string bytes, why;
    if (!readRegularFile(path, kMaxMediaFileBytes, bytes, why)) {
      log_.write("audio: cannot load " + path + ": the file " + why);
      return kNoClip;
    }
    Mix_Chunk* chunk =
        mix.LoadWAV_RW(mix.SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (chunk == nullptr) {
      log_.write("audio: cannot load " + path + ": " + mix.SDL_GetError());
      return kNoClip;
    }
    const auto id = static_cast<ClipId>(chunks_.size());
    chunks_.push_back(chunk);
    ids_.emplace(path, id);
    return id;
  }

  void play(ClipId clip, float volume) override {
    if (clip < 0 || clip >= static_cast<ClipId>(chunks_.size())) return;  // load() already logged it
    if (paused_) {
      ++heldWhilePaused_;
      return;
    }
    const int channel = freeChannel();
    mix.Volume(channel, toMixVolume(volume * effects_));
    if (mix.PlayChannel(channel, chunks_[static_cast<size_t>(clip)], 0) < 0) {
      log_.write(std::string("audio: cannot play a clip: ") + mix.SDL_GetError());
    }
  }

  void setMasterVolume(float volume01) override {
    master_ = std::clamp(volume01, 0.0f, 1.0f);
    applyMaster();
  }

  void setMusicVolume(float volume01) override {
    musicVolume_ = std::clamp(volume01, 0.0f, 1.0f);
    applyMaster();
  }

  void setEffectsVolume(float volume01) override { effects_ = std::clamp(volume01, 0.0f, 1.0f); }

  void setMuted(bool muted) override {
    muted_ = muted;
    applyMaster();
  }

  void playMusic(const std::string& path) override {
    std::string error;
    if (!music_.play(path, error)) log_.write("audio: " + error);
  }

  // Held (the pause panel), the track plays on quietly, muffled, and comes back when released.
  void holdMusic(bool held) override { music_.setDucked(held); }

  void pauseAll() override {
    paused_ = true;
    mix.Pause(-1);
    music_.setStopped(true);
  }

  void resumeAll() override {
    paused_ = false;
    mix.Resume(-1);
    music_.setStopped(false);
    if (heldWhilePaused_ > 0) {
      log_.write("audio: " + std::to_string(heldWhilePaused_) +
                 " clip(s) asked for while paused were not played");
      heldWhilePaused_ = 0;
    }
  }

  int playingCount() const override { return mix.Playing(-1); }

 private:
  // The master volume scales every channel inside SDL_mixer at each buffer, so it reaches clips that
  // are already playing at once.
  void applyMaster() {
    mix.MasterVolume(muted_ ? 0 : toMixVolume(master_));
    music_.setGain(muted_ ? 0.0f : master_ * musicVolume_);
  }

  // Only this (the main) thread starts clips, and the audio thread only ever stops them, so a
  // channel found idle here stays idle until we start it.
  int freeChannel() {
    for (int i = 0; i < channels_; ++i) {
      if (mix.Playing(i) == 0) return i;
    }
    if (channels_ < kMaxChannels) {
      const int first = channels_;
      channels_ = mix.AllocateChannels(std::min(channels_ * 2, kMaxChannels));
      log_.write("audio: all " + std::to_string(first) + " channels busy; now " + std::to_string(channels_));
      if (channels_ > first) return first;
    }
    const int oldest = std::max(mix.GroupOldest(-1), 0);
    mix.HaltChannel(oldest);
    if (!warnedSteal_) {
      log_.write("audio: " + std::to_string(channels_) +
                 " clips overlapping; stopping the oldest to make room");
      warnedSteal_ = true;
    }
    return oldest;
  }

  DebugLog& log_;
  std::unordered_map<std::string, ClipId> ids_;
  std::vector<Mix_Chunk*> chunks_;
  int channels_ = 0;
  float master_ = 1.0f;
  float musicVolume_ = 1.0f;
  float effects_ = 1.0f;
  MusicPlayer music_;
  bool muted_ = false;
  bool paused_ = false;
  int heldWhilePaused_ = 0;
  bool warnedSteal_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> makeMixerAudio(DebugLog& log) {
  if (g_mixerOpen.exchange(true)) {
    log.write("audio: a mixer device is already open; this one is silent");
    return makeSilentAudio();
  }
  std::string firstError;
  if (!loadMixer(firstError)) {
    log.write("audio: " + firstError + "; audio is off");
    g_mixerOpen.store(false);
    return makeSilentAudio();
  }
  if (openMixer(firstError)) return std::make_unique<MixerAudio>(log);

  // No sound card (or no usable driver): go on, silently, on SDL's dummy driver. The hint overrides
  // an SDL_AUDIODRIVER variable naming a driver that just failed; it is reset once the driver is up.
  mix.SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  std::string dummyError;
  const bool dummyOpen = openMixer(dummyError);
  mix.SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (dummyOpen) {
    log.write("audio: no sound device (" + firstError + "); playing silently on SDL's dummy driver");
    return std::make_unique<MixerAudio>(log);
  }
  log.write("audio: cannot open audio (" + firstError + "; dummy driver: " + dummyError + "); audio is off");
  g_mixerOpen.store(false);
  return makeSilentAudio();
}

}  // namespace kr

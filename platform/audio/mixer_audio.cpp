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
// Music: one track at a time on SDL_mixer's music stream, read from its WAV file as it plays (a whole
// track in memory would cost megabytes) and looped by the mixer inside one buffer fill, so the seam
// is sample-exact. The master volume of SDL_mixer reaches only the channels, so the music's volume
// is master x music, set on the music stream.
//
// SDL_mixer is one global mixer, so only one mixer device can be open at a time; asking for a second
// one while the first lives gives the silent device and a log line.
#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/mix_capture.h"
#include "platform/base/log.h"
#include "platform/base/regular_file.h"

namespace kr {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;  // about 23 ms per mixed buffer
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 128;
// Music is streamed, not held: a long theme in WAV may be far larger than a clip.
constexpr std::size_t kMaxStreamedMusicBytes = std::size_t(512) << 20;

std::atomic<bool> g_mixerOpen{false};

// The mixer library is opened when the first mixer device is, not at start-up: it brings in the
// decoders of every format it knows and their own libraries, which a headless run never uses and
// which would otherwise be loaded and relocated before main.
struct MixerLibrary {
#define KR_MIX_FUNCTIONS(X) \
  X(AllocateChannels)       \
  X(CloseAudio)             \
  X(FreeChunk)              \
  X(FreeMusic)              \
  X(GroupOldest)            \
  X(HaltChannel)            \
  X(HaltMusic)              \
  X(LoadMUS)                \
  X(LoadWAV_RW)             \
  X(MasterVolume)           \
  X(OpenAudioDevice)        \
  X(Pause)                  \
  X(PauseMusic)             \
  X(PlayChannel)            \
  X(PlayMusic)              \
  X(Playing)                \
  X(Quit)                   \
  X(Resume)                 \
  X(ResumeMusic)            \
  X(SetPostMix)             \
  X(Volume)                 \
  X(VolumeMusic)
#define KR_MIX_POINTER(name) decltype(&::Mix_##name) name = nullptr;
  KR_MIX_FUNCTIONS(KR_MIX_POINTER)
#undef KR_MIX_POINTER
  // SDL2 itself, which the mixer library brings in: the audio system's calls, found through it.
#define KR_MIX_SDL_FUNCTIONS(X) \
  X(GetError)                   \
  X(InitSubSystem)              \
  X(QuitSubSystem)              \
  X(RWFromConstMem)             \
  X(ResetHint)                  \
  X(SetHintWithPriority)
#define KR_SDL_POINTER(name) decltype(&::SDL_##name) SDL_##name = nullptr;
  KR_MIX_SDL_FUNCTIONS(KR_SDL_POINTER)
#undef KR_SDL_POINTER
  bool loaded = false;
};

MixerLibrary mix;

// Resolves every function the device calls; false (and `error`) when the library or one of them is
// missing, in which case the game plays silently.
bool loadMixer(std::string& error) {
  if (mix.loaded) return true;
#ifdef __EMSCRIPTEN__
#define KR_MIX_DIRECT(name) mix.name = &::Mix_##name;
  KR_MIX_FUNCTIONS(KR_MIX_DIRECT)
#undef KR_MIX_DIRECT
#define KR_SDL_DIRECT(name) mix.SDL_##name = &::SDL_##name;
  KR_MIX_SDL_FUNCTIONS(KR_SDL_DIRECT)
#undef KR_SDL_DIRECT
#else
  void* library = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    error = std::string("cannot load the mixer library: ") + (why ? why : "unknown error");
    return false;
  }
  MixerLibrary found;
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
#endif
  mix.loaded = true;
  return true;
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
  explicit MixerAudio(DebugLog& log) : log_(log) {
    channels_ = mix.AllocateChannels(kFirstChannels);
    mix.MasterVolume(MIX_MAX_VOLUME);
    mix.SetPostMix(audio_detail::forwardMix, nullptr);
  }

  ~MixerAudio() override {
    mix.SetPostMix(nullptr, nullptr);
    mix.HaltMusic();
    if (music_ != nullptr) mix.FreeMusic(music_);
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
    if (path == musicPath_) return;
    mix.HaltMusic();
    if (music_ != nullptr) mix.FreeMusic(music_);
    music_ = nullptr;
    musicPath_ = path;
    if (path.empty()) return;
    // The mixer streams the file as it plays; it must be a regular file (a FIFO would hang it).
    std::string why;
    const int fd = openRegularFile(path, kMaxStreamedMusicBytes, why);
    if (fd < 0) {
      log_.write("audio: cannot load music " + path + ": the file " + why);
      return;
    }
    ::close(fd);
    music_ = mix.LoadMUS(path.c_str());
    if (music_ == nullptr) {
      log_.write("audio: cannot load music " + path + ": " + mix.SDL_GetError());
      return;
    }
    if (mix.PlayMusic(music_, -1) != 0) {
      log_.write("audio: cannot play music " + path + ": " + mix.SDL_GetError());
      return;
    }
    applyMusicPause();
  }

  void holdMusic(bool held) override {
    if (held == musicHeld_) return;
    musicHeld_ = held;
    applyMusicPause();
  }

  void pauseAll() override {
    paused_ = true;
    mix.Pause(-1);
    applyMusicPause();
  }

  void resumeAll() override {
    paused_ = false;
    mix.Resume(-1);
    applyMusicPause();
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
    mix.VolumeMusic(muted_ ? 0 : toMixVolume(master_ * musicVolume_));
  }

  // The music stands while the game holds it (pause) or while everything is paused (an advert).
  void applyMusicPause() {
    if (music_ == nullptr) return;
    if (musicHeld_ || paused_)
      mix.PauseMusic();
    else
      mix.ResumeMusic();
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
  Mix_Music* music_ = nullptr;
  std::string musicPath_;
  bool musicHeld_ = false;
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

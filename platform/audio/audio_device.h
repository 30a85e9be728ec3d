// The audio device: loads clips and plays them once, overlapping, and loops the music beside them. Two kinds:
// the SDL2_mixer device that the window uses, and a silent one for headless runs.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kr {

class DebugLog;
using ClipId = int32_t;
constexpr ClipId kNoClip = -1;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Loads a WAV file once (later calls with the same path return the same id); kNoClip and one log
  // line when the file cannot be read.
  virtual ClipId load(const std::string& path) = 0;
  // Starts the clip on a free channel; never cuts off a clip that is still playing.
  // The mixer device starts with 32 channels and doubles them (up to 128) when all are busy; only
  // past 128 overlapping clips does it stop the oldest one to make room (and logs that once).
  // While paused (pauseAll), requests are not played: they are counted and logged once on resume.
  virtual void play(ClipId clip, float volume) = 0;
  // The master volume scales everything; the music and effects volumes scale only their own kind.
  virtual void setMasterVolume(float volume01) = 0;
  virtual void setMusicVolume(float volume01) { (void)volume01; }
  virtual void setEffectsVolume(float volume01) { (void)volume01; }
  virtual void setMuted(bool muted) = 0;
  // Loops the Ogg Vorbis file at `path` as the music, decoded as it plays, seamless at the seam; it
  // cross-fades with the track before it, and the call returns at once. Asking for the track that
  // already plays keeps it going where it is; an empty path fades the music out.
  virtual void playMusic(const std::string& path) { (void)path; }
  // A held track plays on, ducked and muffled, and comes back when released (the pause menu).
  virtual void holdMusic(bool held) { (void)held; }
  // Stops the game's sound while something else owns the screen (an advert); resume restores it.
  virtual void pauseAll() = 0;
  virtual void resumeAll() = 0;
  // Added: how many clips are sounding now (paused ones included); for tests and diagnostics.
  // Devices that play nothing report 0.
  virtual int playingCount() const { return 0; }
};

// Opens SDL2_mixer at 44.1 kHz stereo; falls back to SDL's dummy driver when there is no sound card,
// so the game goes on silently. `capture`, when set, receives every mixed buffer (tests listen to it).
std::unique_ptr<AudioDevice> makeMixerAudio(DebugLog& log);
// Plays nothing; loads nothing from disk.
std::unique_ptr<AudioDevice> makeSilentAudio();

// Test hook: receives every buffer of 16-bit stereo samples that the mixer produced; `count` is the
// number of int16_t values (interleaved left/right, so frames = count / 2), at 44100 Hz.
// The callback runs on SDL's audio thread, one call at a time. setMixCapture waits for a call in
// progress to return, so once setMixCapture(nullptr) has returned the callback will not run again
// and whatever it collected can be read without further locking. Works with SDL's dummy driver too,
// which consumes the mix at real-time pace.
void setMixCapture(std::function<void(const int16_t* samples, int count)> capture);

}  // namespace kr

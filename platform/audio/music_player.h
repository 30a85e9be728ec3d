// The music: Ogg Vorbis tracks decoded as they play, a few thousand samples at a time, never held
// whole. Two tracks can sound at once, so a new track cross-fades with the old one inside the mix
// and asking for it costs the caller no wait. Paused (the pause panel) the track plays on, ducked
// and muffled; stopped (an advert) it is silent and goes on from where it was.
//
// The device calls mix() from its audio thread and everything else from the game's thread: the
// settings are atomics, and the two tracks are swapped under a mutex that mix() holds for one buffer.
// A track is opened (its headers read) on the game's thread, never on the audio thread.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace kr {

class MusicPlayer {
 public:
  static constexpr float kFadeSeconds = 1.2f;   // a cross-fade between two tracks
  static constexpr float kDuckSeconds = 0.25f;  // into and out of the pause panel's quiet
  static constexpr float kDuckedGain = 0.3f;    // about -10 dB
  static constexpr float kMuffledHz = 700.0f;   // the low-pass over the ducked track

  explicit MusicPlayer(int outputRate);
  ~MusicPlayer();
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  // Cross-fades to the track at `path` from its start, looped; an empty path fades the music out.
  // Asking for the track that plays keeps it where it is. False and `error` when the file cannot
  // be opened as Ogg Vorbis: the old track fades out then, as if asked to stop.
  bool play(const std::string& path, std::string& error);
  const std::string& path() const { return path_; }

  // master x music volume (0 when muted); reached within about 10 ms, so a change never clicks.
  void setGain(float gain) { gain_.store(gain); }
  void setDucked(bool ducked) { ducked_.store(ducked); }
  // Stopped, the mix gets nothing from the music and the tracks keep their place.
  void setStopped(bool stopped) { stopped_.store(stopped); }

  // Audio thread: adds `frames` stereo frames of music into `stereo` (interleaved, saturating).
  void mix(int16_t* stereo, int frames);

  // What the open decoders hold, in bytes; for the memory figures.
  size_t decoderBytes() const;

 private:
  struct Voice;
  int rate_;
  std::string path_;
  std::atomic<float> gain_{1.0f};
  std::atomic<bool> ducked_{false};
  std::atomic<bool> stopped_{false};
  // Audio thread only.
  float gainNow_ = 1.0f;
  float duckNow_ = 0.0f;
  float low_ = 0.0f;
  mutable std::mutex voices_;  // guards the two below
  std::unique_ptr<Voice> current_, outgoing_;
};

}  // namespace kr

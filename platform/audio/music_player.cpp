#include "platform/audio/music_player.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/base/regular_file.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace kr {
namespace {

constexpr float kHalfPi = 1.57079632679f;
// A track is a few hundred kilobytes; a theme many minutes long would still be far below this.
constexpr std::size_t kMaxMusicFileBytes = std::size_t(64) << 20;

// Moves `now` toward `target` by at most `step`.
float approach(float now, float target, float step) {
  return now < target ? std::min(now + step, target) : std::max(now - step, target);
}

}  // namespace

// One track: its decoder, a block of decoded samples, and the linear interpolation that takes the
// track's rate to the mix's. The file is read as the block empties; at its end the decoder goes
// back to the start inside the same fill, so the loop has no gap.
struct MusicPlayer::Voice {
  static constexpr int kBlock = 2048;
  stb_vorbis* decoder = nullptr;
  float step = 1.0f;  // the track's samples per mixed frame
  short block[kBlock];
  int have = 0, at = 0;
  float prev = 0, next = 0, pos = 0;
  float fade = 0;  // 0 silent .. 1 full; shaped for equal power
  float target = 1;
  bool dead = false;  // a file that stopped decoding: silent from then on

  Voice(stb_vorbis* d, int outputRate) : decoder(d) {
    step = static_cast<float>(stb_vorbis_get_info(d).sample_rate) / static_cast<float>(outputRate);
    prev = pull();
    next = pull();
  }
  ~Voice() { stb_vorbis_close(decoder); }

  float pull() {
    if (at == have && !refill()) return 0.0f;
    return static_cast<float>(block[at++]) * (1.0f / 32768.0f);
  }
  bool refill() {
    at = 0;
    have = dead ? 0 : stb_vorbis_get_samples_short_interleaved(decoder, 1, block, kBlock);
    if (have == 0 && !dead) {
      stb_vorbis_seek_start(decoder);
      have = stb_vorbis_get_samples_short_interleaved(decoder, 1, block, kBlock);
    }
    if (have == 0) dead = true;
    return have > 0;
  }
  // The next sample at the mix's rate.
  float sample() {
    const float v = prev + (next - prev) * pos;
    pos += step;
    while (pos >= 1.0f) {
      pos -= 1.0f;
      prev = next;
      next = pull();
    }
    return v;
  }
  bool silent() const { return dead || (fade == 0.0f && target == 0.0f); }
};

MusicPlayer::MusicPlayer(int outputRate) : rate_(outputRate) {}

MusicPlayer::~MusicPlayer() = default;

bool MusicPlayer::play(const std::string& path, std::string& error) {
  if (path == path_) return true;
  path_ = path;
  std::unique_ptr<Voice> fresh;
  bool ok = true;
  if (!path.empty()) {
    // Only a regular file of a track's size, opened without waiting (a FIFO would hang the mix).
    std::string why;
    const int fd = openRegularFile(path, kMaxMusicFileBytes, why);
    FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    int code = 0;
    stb_vorbis* decoder =
        file ? stb_vorbis_open_file(file, /*close_handle_on_close=*/1, &code, nullptr) : nullptr;
    if (fd < 0) {
      error = "cannot load music " + path + ": the file " + why;
      ok = false;
    } else if (file == nullptr) {
      ::close(fd);
      error = "cannot load music " + path + ": the file cannot be read";
      ok = false;
    } else if (decoder == nullptr) {  // the decoder has closed the file
      error = "cannot load music " + path + ": not Ogg Vorbis (decoder error " + std::to_string(code) + ")";
      ok = false;
    } else {
      fresh = std::make_unique<Voice>(decoder, rate_);
    }
  }
  std::unique_ptr<Voice> dropped, faded;  // closed after the lock is let go
  {
    std::lock_guard<std::mutex> lock(voices_);
    if (outgoing_ && outgoing_->silent()) faded = std::move(outgoing_);
    // The track that plays fades out. Were another still fading out, the louder of the two goes on
    // fading and the other (at most a moment into its own fade) goes at once.
    if (current_) {
      current_->target = 0.0f;
      if (outgoing_ && outgoing_->fade > current_->fade) std::swap(current_, outgoing_);
      dropped = std::move(outgoing_);
      outgoing_ = std::move(current_);
    }
    current_ = std::move(fresh);
  }
  return ok;
}

void MusicPlayer::mix(int16_t* stereo, int frames) {
  if (stopped_.load()) return;
  std::lock_guard<std::mutex> lock(voices_);
  Voice* voices[2] = {outgoing_.get(), current_.get()};
  if ((voices[0] == nullptr || voices[0]->silent()) && (voices[1] == nullptr || voices[1]->silent())) return;
  const float gainTarget = std::clamp(gain_.load(), 0.0f, 1.0f);
  const float duckTarget = ducked_.load() ? 1.0f : 0.0f;
  const float gainStep = 100.0f / static_cast<float>(rate_);  // 10 ms from 0 to 1
  const float duckStep = 1.0f / (kDuckSeconds * static_cast<float>(rate_));
  const float fadeStep = 1.0f / (kFadeSeconds * static_cast<float>(rate_));
  const float muffled = 1.0f - std::exp(-2.0f * 3.14159265f * kMuffledHz / static_cast<float>(rate_));
  for (int i = 0; i < frames; ++i) {
    gainNow_ = approach(gainNow_, gainTarget, gainStep);
    duckNow_ = approach(duckNow_, duckTarget, duckStep);
    float m = 0.0f;
    for (Voice* v : voices) {
      if (v == nullptr || v->silent()) continue;
      v->fade = approach(v->fade, v->target, fadeStep);
      const float shape = v->fade >= 1.0f ? 1.0f : std::sin(kHalfPi * v->fade);
      m += v->sample() * shape;
    }
    // The pause panel's quiet: a one-pole low-pass that closes as the track ducks.
    low_ += (1.0f + (muffled - 1.0f) * duckNow_) * (m - low_);
    const float out = low_ * gainNow_ * (1.0f + (kDuckedGain - 1.0f) * duckNow_) * 32767.0f;
    for (int c = 0; c < 2; ++c) {
      const float sum = static_cast<float>(stereo[2 * i + c]) + out;
      stereo[2 * i + c] = static_cast<int16_t>(std::lround(std::clamp(sum, -32768.0f, 32767.0f)));
    }
  }
}

size_t MusicPlayer::decoderBytes() const {
  std::lock_guard<std::mutex> lock(voices_);
  size_t bytes = 0;
  for (const Voice* v : {outgoing_.get(), current_.get()}) {
    if (v == nullptr) continue;
    const stb_vorbis_info info = stb_vorbis_get_info(v->decoder);
    bytes += sizeof(Voice) + info.setup_memory_required + info.setup_temp_memory_required +
             info.temp_memory_required;
  }
  return bytes;
}

}  // namespace kr

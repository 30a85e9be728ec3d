// The audio room: the clips that soundgen wrote at build time (under KICKROLL_GENERATED_ASSETS/sounds,
// so this target must depend on kickroll_assets), and the SDL2_mixer device, heard in-process through
// the mix-capture hook. Runs on SDL's dummy driver unless SDL_AUDIODRIVER says otherwise, so it needs no
// sound card and is quiet on a machine that has one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/music_player.h"
#include "platform/base/log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace kr {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kSounds = {
    "horse",        "sheep",         "bird",      "border",     "man",      "elephant",          "obstacle",
    "car",          "penguin",       "lion",      "hitBall",    "win",      "coinPickUp",        "click",
    "purchase",     "unlock",        "noMoney",   "checkpoint", "levelEnd", "finishCountryside", "finishSnow",
    "finishDesert", "finishTropics", "finishCity"};
const std::vector<std::string> kTracks = {"menuTheme",   "countrysideTheme", "snowTheme",
                                          "desertTheme", "tropicsTheme",     "cityTheme"};

std::string soundPath(const std::string& name) {
  return (fs::path(KICKROLL_GENERATED_ASSETS) / "sounds" / (name + ".wav")).string();
}
std::string trackPath(const std::string& name) {
  return (fs::path(KICKROLL_GENERATED_ASSETS) / "sounds" / (name + ".ogg")).string();
}

// ---- reading the generated files ---------------------------------------------------------------------

struct Wav {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;
  double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
};

uint32_t le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

// Walks the RIFF chunks; nullopt when the file is not a WAV with fmt and data chunks.
std::optional<Wav> readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return std::nullopt;
  Wav w;
  bool haveFmt = false, haveData = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const size_t size = le(b, at + 4, 4);
    const size_t body = at + 8;
    if (body + size > b.size()) return std::nullopt;
    if (id == "fmt " && size >= 16) {
      w.format = static_cast<int>(le(b, body, 2));
      w.channels = static_cast<int>(le(b, body + 2, 2));
      w.rate = static_cast<int>(le(b, body + 4, 4));
      w.bits = static_cast<int>(le(b, body + 14, 2));
      haveFmt = true;
    } else if (id == "data") {
      for (size_t i = 0; i + 1 < size; i += 2) w.samples.push_back(static_cast<int16_t>(le(b, body + i, 2)));
      haveData = true;
    }
    at = body + size + (size & 1);
  }
  if (!haveFmt || !haveData) return std::nullopt;
  return w;
}

// The whole track decoded (a test may hold it; the game never does); nullopt when it does not decode.
std::optional<Wav> readOgg(const std::string& path) {
  int channels = 0, rate = 0;
  short* data = nullptr;
  const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &data);
  if (frames <= 0 || data == nullptr) return std::nullopt;
  Wav w{1, channels, rate, 16, std::vector<int16_t>(data, data + static_cast<size_t>(frames) * channels)};
  std::free(data);
  return w;
}

double energy(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  double e = 0.0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) e += static_cast<double>(s[i]) * s[i];
  return e;
}

double peakDbfs(const std::vector<int16_t>& s) {
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return 20.0 * std::log10(std::max(peak, 1) / 32768.0);
}

double rmsDbfs(const std::vector<int16_t>& s) {
  double sum = 0.0;
  for (int16_t v : s) sum += static_cast<double>(v) * v;
  return 10.0 * std::log10(std::max(sum / std::max<size_t>(s.size(), 1), 1e-9) / (32768.0 * 32768.0));
}

// A few cheap features that tell the clips apart without comparing bytes.
struct Features {
  double seconds;   // length
  double zcr;       // zero crossings per second: a rough pitch / brightness
  double centroid;  // where the energy sits in time, 0 = start, 1 = end
  double lowShare;  // share of the energy below about 300 Hz (one-pole low-pass)
};

Features features(const Wav& w) {
  Features f{w.seconds(), 0.0, 0.0, 0.0};
  double energy = 0.0, lowEnergy = 0.0, weighted = 0.0, low = 0.0;
  const double a = 1.0 - std::exp(-2.0 * M_PI * 300.0 / w.rate);
  int crossings = 0;
  for (size_t i = 0; i < w.samples.size(); ++i) {
    const double x = w.samples[i] / 32768.0;
    if (i > 0 && (w.samples[i - 1] < 0) != (w.samples[i] < 0)) ++crossings;
    low += a * (x - low);
    energy += x * x;
    lowEnergy += low * low;
    weighted += x * x * static_cast<double>(i) / static_cast<double>(w.samples.size());
  }
  f.zcr = crossings / f.seconds;
  f.centroid = weighted / energy;
  f.lowShare = lowEnergy / energy;
  return f;
}

bool clearlyDifferent(const Features& a, const Features& b) {
  auto rel = [](double x, double y) { return std::abs(x - y) / std::max({std::abs(x), std::abs(y), 1e-9}); };
  return std::abs(a.seconds - b.seconds) > 0.04 || rel(a.zcr, b.zcr) > 0.15 ||
         std::abs(a.centroid - b.centroid) > 0.08 || std::abs(a.lowShare - b.lowShare) > 0.10;
}

TEST(GeneratedSounds, EveryClipIsMono16BitPcmAt44100OfAShortLength) {
  for (const std::string& name : kSounds) {
    SCOPED_TRACE(name);
    const std::optional<Wav> w = readWav(soundPath(name));
    ASSERT_TRUE(w.has_value()) << soundPath(name) << " is missing or not a WAV";
    EXPECT_EQ(w->format, 1);
    EXPECT_EQ(w->channels, 1);
    EXPECT_EQ(w->rate, 44100);
    EXPECT_EQ(w->bits, 16);
    EXPECT_GE(w->seconds(), 0.05);
    EXPECT_LE(w->seconds(), 1.2);
  }
  // And nothing else, not even a temporary file left behind.
  int clips = 0, tracks = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(KICKROLL_GENERATED_ASSETS) / "sounds")) {
    const std::string ext = entry.path().extension().string();
    EXPECT_TRUE(ext == ".wav" || ext == ".ogg") << entry.path();
    (ext == ".wav" ? clips : tracks) += 1;
  }
  EXPECT_EQ(clips, static_cast<int>(kSounds.size()));
  EXPECT_EQ(tracks, static_cast<int>(kTracks.size()));
}

// Normalised correlation of two equal stretches of samples: 1 for the same music again.
double correlation(const std::vector<int16_t>& s, size_t a, size_t b, size_t n) {
  double ab = 0.0, aa = 0.0, bb = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double x = s[a + i], y = s[b + i];
    ab += x * y;
    aa += x * x;
    bb += y * y;
  }
  return ab / std::sqrt(std::max(aa * bb, 1.0));
}

// A track is a minute or more of music that does not repeat itself within that minute, small enough
// for the browser's download, and a loop: its first sample follows its last as smoothly as any two
// neighbours inside it, and it starts in the middle of sound (the tails of the last bar), not from a
// fade.
TEST(GeneratedMusic, EveryTrackIsAMinuteOfSectionsThatLoopsWithoutASeamAndTheTracksDiffer) {
  std::vector<Features> f;
  for (const std::string& name : kTracks) {
    SCOPED_TRACE(name);
    const std::optional<Wav> w = readOgg(trackPath(name));
    ASSERT_TRUE(w.has_value()) << trackPath(name) << " is missing or not Ogg Vorbis";
    EXPECT_EQ(w->channels, 1);
    EXPECT_EQ(w->rate, 22050);
    EXPECT_GE(w->seconds(), 60.0);
    EXPECT_LE(w->seconds(), 90.0);
    const double kbits = static_cast<double>(fs::file_size(trackPath(name))) * 8.0 / 1000.0 / w->seconds();
    EXPECT_GT(kbits, 30.0) << "music, not mush";
    EXPECT_LT(kbits, 64.0) << "a small download";
    EXPECT_NEAR(peakDbfs(w->samples), -6.0, 1.0) << "headroom for the effects on top";
    EXPECT_GT(rmsDbfs(w->samples), -29.0) << "a full arrangement, not a sketch";
    // Sections: no quarter of the track is the one before it again (a short loop written out
    // four times would be).
    const size_t quarter = w->samples.size() / 4;
    for (size_t q = 1; q < 4; ++q)
      EXPECT_LT(correlation(w->samples, (q - 1) * quarter, q * quarter, quarter), 0.6) << "quarter " << q;
    std::vector<int> steps;
    for (size_t i = 1; i < w->samples.size(); ++i)
      steps.push_back(std::abs(w->samples[i] - w->samples[i - 1]));
    std::sort(steps.begin(), steps.end());
    const int seam = std::abs(w->samples.front() - w->samples.back());
    EXPECT_LE(seam, steps[steps.size() * 999 / 1000]) << "the loop point is a step no ordinary pair makes";
    const std::vector<int16_t> head(w->samples.begin(), w->samples.begin() + 441);
    EXPECT_GT(rmsDbfs(head), -45.0) << "the first 20 ms carry the last bar's tails";
    f.push_back(features(*w));
  }
  for (size_t i = 0; i < f.size(); ++i)
    for (size_t j = i + 1; j < f.size(); ++j)
      EXPECT_TRUE(clearlyDifferent(f[i], f[j])) << kTracks[i] << " vs " << kTracks[j];
}

// ---- the music player, driven buffer by buffer as the audio thread drives it --------------------

constexpr int kMixRate = 44100;

// Mixes `seconds` of the player's music into a fresh stereo buffer, in the device's 1024-frame fills,
// and returns the left channel (the music is mono: both channels carry the same samples).
std::vector<int16_t> mixFor(MusicPlayer& player, double seconds) {
  const int total = static_cast<int>(seconds * kMixRate);
  std::vector<int16_t> stereo(static_cast<size_t>(total) * 2, 0), left(static_cast<size_t>(total));
  for (int at = 0; at < total; at += 1024) player.mix(stereo.data() + 2 * at, std::min(1024, total - at));
  for (int i = 0; i < total; ++i) {
    left[static_cast<size_t>(i)] = stereo[2 * static_cast<size_t>(i)];
    EXPECT_EQ(stereo[2 * static_cast<size_t>(i)], stereo[2 * static_cast<size_t>(i) + 1]) << "frame " << i;
    if (stereo[2 * static_cast<size_t>(i)] != stereo[2 * static_cast<size_t>(i) + 1]) break;
  }
  return left;
}

std::vector<int16_t> slice(const std::vector<int16_t>& s, double from, double to) {
  return {s.begin() + static_cast<long>(from * kMixRate), s.begin() + static_cast<long>(to * kMixRate)};
}

// The quietest 20 ms of a stretch, in dBFS: a gap in the music shows here.
double quietestDbfs(const std::vector<int16_t>& s) {
  double least = 0.0;
  for (size_t at = 0; at + 882 <= s.size(); at += 882)
    least = std::min(least, rmsDbfs(std::vector<int16_t>(s.begin() + static_cast<long>(at),
                                                         s.begin() + static_cast<long>(at + 882))));
  return least;
}

// Energy of the first difference over the energy: how bright a sound is.
double brightness(const std::vector<int16_t>& s) {
  double d = 0.0;
  for (size_t i = 1; i < s.size(); ++i) d += std::pow(static_cast<double>(s[i]) - s[i - 1], 2.0);
  return d / std::max(energy(s), 1.0);
}

TEST(MusicPlayer, ANewTrackCrossFadesWithTheOldOneAndThenPlaysAsIfAlone) {
  MusicPlayer player(kMixRate), alone(kMixRate);
  std::string error;
  ASSERT_TRUE(player.play(trackPath("menuTheme"), error)) << error;
  mixFor(player, 2.0);
  ASSERT_TRUE(player.play(trackPath("cityTheme"), error)) << error;
  ASSERT_TRUE(alone.play(trackPath("cityTheme"), error)) << error;
  const std::vector<int16_t> both = mixFor(player, 3.0), city = mixFor(alone, 3.0);
  const double fade = MusicPlayer::kFadeSeconds;
  EXPECT_GT(quietestDbfs(slice(both, 0.0, fade)), -40.0) << "no gap while one track hands over to the other";
  EXPECT_NE(slice(both, 0.2, fade - 0.2), slice(city, 0.2, fade - 0.2))
      << "the old track is heard in the fade";
  EXPECT_EQ(slice(both, fade + 0.01, 3.0), slice(city, fade + 0.01, 3.0))
      << "once the fade is over, the new track alone, from its start";
  EXPECT_GT(rmsDbfs(slice(city, fade, 3.0)), -30.0);
}

TEST(MusicPlayer, TheSameTrackAgainPlaysOnAndTheTrackLoopsWithoutAGap) {
  MusicPlayer player(kMixRate), reference(kMixRate);
  std::string error;
  ASSERT_TRUE(player.play(trackPath("countrysideTheme"), error)) << error;
  ASSERT_TRUE(reference.play(trackPath("countrysideTheme"), error)) << error;
  std::vector<int16_t> a = mixFor(player, 1.0);
  ASSERT_TRUE(player.play(trackPath("countrysideTheme"), error));
  const std::vector<int16_t> b = mixFor(player, 1.0);
  a.insert(a.end(), b.begin(), b.end());
  EXPECT_EQ(a, mixFor(reference, 2.0));
  // On past the end of the track and round into its start again.
  const double length = readOgg(trackPath("countrysideTheme"))->seconds();
  const std::vector<int16_t> rest = mixFor(player, length);
  EXPECT_GT(quietestDbfs(slice(rest, length - 4.0, length - 1.0)), -45.0) << "the loop point has no gap";
}

TEST(MusicPlayer, DuckedItPlaysOnQuietAndMuffledAndComesBackAsItWas) {
  MusicPlayer player(kMixRate), reference(kMixRate);
  std::string error;
  ASSERT_TRUE(player.play(trackPath("tropicsTheme"), error)) << error;
  ASSERT_TRUE(reference.play(trackPath("tropicsTheme"), error)) << error;
  mixFor(player, 1.5);
  mixFor(reference, 1.5);
  player.setDucked(true);
  const std::vector<int16_t> ducked = mixFor(player, 2.0), full = mixFor(reference, 2.0);
  const std::vector<int16_t> quiet = slice(ducked, 0.5, 2.0), loud = slice(full, 0.5, 2.0);
  EXPECT_LT(energy(quiet), 0.15 * energy(loud)) << "ducked by more than 8 dB";
  EXPECT_GT(rmsDbfs(quiet), -45.0) << "but still playing";
  EXPECT_LT(brightness(quiet), 0.5 * brightness(loud)) << "and muffled";
  player.setDucked(false);
  mixFor(player, 0.5);
  mixFor(reference, 0.5);
  EXPECT_EQ(mixFor(player, 1.0), mixFor(reference, 1.0)) << "released, the same music as never ducked";
}

TEST(MusicPlayer, StoppedItIsSilentAndGoesOnFromWhereItWasAndItsGainIsItsOwn) {
  MusicPlayer player(kMixRate), reference(kMixRate);
  std::string error;
  ASSERT_TRUE(player.play(trackPath("snowTheme"), error)) << error;
  ASSERT_TRUE(reference.play(trackPath("snowTheme"), error)) << error;
  EXPECT_EQ(mixFor(player, 1.5), mixFor(reference, 1.5));
  player.setStopped(true);
  EXPECT_EQ(energy(mixFor(player, 0.5)), 0.0);
  player.setStopped(false);
  EXPECT_EQ(mixFor(player, 1.0), mixFor(reference, 1.0)) << "on from where it stopped";
  player.setGain(0.0f);
  EXPECT_EQ(energy(slice(mixFor(player, 0.5), 0.02, 0.5)), 0.0) << "silent within 20 ms at gain 0";
  mixFor(reference, 0.5);
  player.setGain(0.5f);
  reference.setGain(1.0f);
  const std::vector<int16_t> half = slice(mixFor(player, 0.5), 0.1, 0.5),
                             whole = slice(mixFor(reference, 0.5), 0.1, 0.5);
  EXPECT_NEAR(energy(half) / energy(whole), 0.25, 0.02);
}

TEST(MusicPlayer, AFileThatIsNotATrackIsAnErrorAndTheOldTrackFadesOut) {
  MusicPlayer player(kMixRate);
  std::string error;
  ASSERT_TRUE(player.play(trackPath("desertTheme"), error)) << error;
  mixFor(player, 1.5);
  EXPECT_FALSE(player.play(soundPath("horse"), error)) << "a WAV clip is not a track";
  EXPECT_NE(error.find("horse.wav"), std::string::npos) << error;
  EXPECT_FALSE(player.play("/nonexistent/kickroll/track.ogg", error));
  const std::string fifo =
      (fs::temp_directory_path() / ("kickroll-music-" + std::to_string(::getpid()))).string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(player.play(fifo, error)) << "a FIFO is refused, not waited on";
  EXPECT_NE(error.find("FIFO"), std::string::npos) << error;
  fs::remove(fifo);
  const std::vector<int16_t> after = mixFor(player, 2.0);
  EXPECT_GT(energy(slice(after, 0.0, 0.2)), 0.0) << "fading, not cut";
  EXPECT_EQ(energy(slice(after, MusicPlayer::kFadeSeconds + 0.01, 2.0)), 0.0);
  ASSERT_TRUE(player.play("", error));
  EXPECT_EQ(player.decoderBytes(), 0u) << "nothing left open once stopped";
}

TEST(GeneratedSounds, NoneIsSilentNoneClipsNoneClicksAtItsEdges) {
  for (const std::string& name : kSounds) {
    SCOPED_TRACE(name);
    const std::optional<Wav> w = readWav(soundPath(name));
    ASSERT_TRUE(w.has_value());
    ASSERT_FALSE(w->samples.empty());
    EXPECT_NEAR(peakDbfs(w->samples), -3.0, 0.5) << "peak normalised to about -3 dBFS";
    EXPECT_GT(rmsDbfs(w->samples), -30.0) << "clearly audible";
    // Faded in and out: it starts and ends at zero and the first and last 0.25 ms stay near it, so
    // neither edge is a step (a click). Percussive clips rise fast after that, by design.
    EXPECT_LT(std::abs(w->samples.front()), 100);
    EXPECT_LT(std::abs(w->samples.back()), 100);
    const size_t edge = 11;
    for (size_t i = 0; i < edge; ++i) {
      EXPECT_LT(std::abs(w->samples[i]), 1200) << "sample " << i;
      EXPECT_LT(std::abs(w->samples[w->samples.size() - 1 - i]), 1200) << "sample from end " << i;
    }
  }
}

TEST(GeneratedSounds, AreAllClearlyDifferentFromEachOther) {
  std::vector<Features> f;
  std::ostringstream table;
  for (const std::string& name : kSounds) {
    const std::optional<Wav> w = readWav(soundPath(name));
    ASSERT_TRUE(w.has_value()) << name;
    f.push_back(features(*w));
    table << name << ": " << f.back().seconds << " s, zcr " << f.back().zcr << "/s, centroid "
          << f.back().centroid << ", low share " << f.back().lowShare << "\n";
  }
  for (size_t i = 0; i < f.size(); ++i) {
    for (size_t j = i + 1; j < f.size(); ++j) {
      EXPECT_TRUE(clearlyDifferent(f[i], f[j])) << kSounds[i] << " vs " << kSounds[j] << "\n" << table.str();
    }
  }
}

// ---- the mixer device ----------------------------------------------------------------------------

// Keeps everything the mixer produces while it lives. The audio thread appends; the test reads only
// after stop(), when setMixCapture(nullptr) guarantees the callback has finished for good.
class Listener {
 public:
  Listener() {
    setMixCapture([this](const int16_t* s, int count) {
      samples_.insert(samples_.end(), s, s + count);
      frames_.store(samples_.size() / 2);
    });
  }
  ~Listener() { setMixCapture(nullptr); }

  size_t frames() const { return frames_.load(); }
  // Waits until `seconds` more of mixed output have arrived; false after 10 s of wall time without.
  bool wait(double seconds) {
    const size_t target = frames() + static_cast<size_t>(seconds * 44100);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (frames() < target) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  std::vector<int16_t> stop() {
    setMixCapture(nullptr);
    return std::move(samples_);
  }

 private:
  std::vector<int16_t> samples_;  // written by the audio thread until stop()
  std::atomic<size_t> frames_{0};
};

// Index of the first clearly non-silent sample (the clip's onset in the capture), or size().
size_t onset(const std::vector<int16_t>& s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (std::abs(s[i]) > 64) return i;
  return s.size();
}

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // a machine with a sound card stays quiet
    log_.setEcho(false);
    audio_ = makeMixerAudio(log_);
    ASSERT_NE(audio_, nullptr);
    for (const std::string& name : kSounds) clips_.push_back(audio_->load(soundPath(name)));
    log_.takeRecent();
  }
  void TearDown() override { audio_.reset(); }

  ClipId clip(const std::string& name) const {
    for (size_t i = 0; i < kSounds.size(); ++i)
      if (kSounds[i] == name) return clips_[i];
    return kNoClip;
  }
  // Plays the clips together and returns the whole mix (interleaved stereo) over `seconds`.
  std::vector<int16_t> record(std::initializer_list<ClipId> clips, double seconds, float volume = 0.7f) {
    Listener listen;
    for (ClipId c : clips) audio_->play(c, volume);
    EXPECT_TRUE(listen.wait(seconds)) << "the mixer produced no output";
    return listen.stop();
  }

  DebugLog log_;
  std::unique_ptr<AudioDevice> audio_;
  std::vector<ClipId> clips_;
};

TEST_F(MixerTest, LoadsEveryGeneratedClipOnceWithDistinctIds) {
  for (size_t i = 0; i < clips_.size(); ++i) {
    EXPECT_NE(clips_[i], kNoClip) << kSounds[i];
    EXPECT_EQ(audio_->load(soundPath(kSounds[i])), clips_[i]) << "the same path gives the same id";
    for (size_t j = 0; j < i; ++j) EXPECT_NE(clips_[i], clips_[j]);
  }
  EXPECT_TRUE(log_.takeRecent().empty());
}

TEST_F(MixerTest, AMissingFileGivesNoClipAndOneLogLine) {
  EXPECT_EQ(audio_->load("/nonexistent/kickroll/ghost.wav"), kNoClip);
  const std::vector<std::string> lines = log_.takeRecent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("ghost.wav"), std::string::npos) << lines[0];
  audio_->play(kNoClip, 1.0f);  // harmless
  EXPECT_EQ(audio_->playingCount(), 0);
}

TEST_F(MixerTest, TwoClipsOverlapAndNeitherCutsTheOtherOff) {
  const ClipId lion = clip("lion"), coin = clip("coinPickUp");
  const std::vector<int16_t> lionAlone = record({lion}, 1.5);
  const std::vector<int16_t> coinAlone = record({coin}, 1.5);
  std::vector<int16_t> both;
  {
    Listener listen;
    audio_->play(lion, 0.7f);
    audio_->play(coin, 0.7f);
    EXPECT_EQ(audio_->playingCount(), 2);
    ASSERT_TRUE(listen.wait(1.5));
    both = listen.stop();
  }
  EXPECT_GT(energy(lionAlone), 1e9) << "a clip is heard, not silence";
  EXPECT_GT(energy(coinAlone), 1e9);
  EXPECT_GT(energy(both), 1.2 * energy(lionAlone));
  EXPECT_GT(energy(both), 1.2 * energy(coinAlone));
  // Long after the coin has finished (0.5 s), the lion still roars as loud as when it played alone.
  const size_t a = onset(lionAlone), b = onset(both), from = 2 * 44100 * 7 / 10, to = 2 * 44100 * 11 / 10;
  ASSERT_LT(a, lionAlone.size());
  ASSERT_LT(b, both.size());
  const double tailAlone = energy(lionAlone, a + from, a + to), tailBoth = energy(both, b + from, b + to);
  EXPECT_GT(tailAlone, 1e8);
  EXPECT_NEAR(tailBoth / tailAlone, 1.0, 0.35);
}

TEST_F(MixerTest, ManyOverlappingClipsGetMoreChannelsRatherThanBeingDropped) {
  for (int i = 0; i < 40; ++i) audio_->play(clip("hitBall"), 0.1f);
  EXPECT_EQ(audio_->playingCount(), 40);
  const std::vector<std::string> lines = log_.takeRecent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("channels busy"), std::string::npos) << lines[0];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (audio_->playingCount() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(audio_->playingCount(), 0) << "every clip ends by itself";
}

TEST_F(MixerTest, MasterVolumeScalesTheMix) {
  const double full = energy(record({clip("car")}, 0.8));
  audio_->setMasterVolume(0.25f);
  const double quarter = energy(record({clip("car")}, 0.8));
  EXPECT_GT(quarter, 0.0);
  EXPECT_NEAR(quarter / full, 0.0625, 0.02);
}

TEST_F(MixerTest, MutingSilencesAClipThatIsAlreadyPlaying) {
  Listener listen;
  audio_->play(clip("lion"), 1.0f);
  ASSERT_TRUE(listen.wait(0.4));
  audio_->setMuted(true);
  const size_t mutedAt = listen.frames();
  ASSERT_TRUE(listen.wait(0.4));
  audio_->setMuted(false);
  const std::vector<int16_t> mix = listen.stop();
  EXPECT_GT(energy(mix, 0, 2 * mutedAt), 1e9);
  // One buffer (1024 frames) may already have been mixed when setMuted ran; after that, silence.
  EXPECT_EQ(energy(mix, 2 * (mutedAt + 2048)), 0.0);
  EXPECT_EQ(audio_->playingCount(), 1) << "muted, not stopped";
}

TEST_F(MixerTest, PauseHoldsTheSoundAndResumeGoesOn) {
  Listener listen;
  audio_->play(clip("lion"), 1.0f);
  ASSERT_TRUE(listen.wait(0.3));
  audio_->pauseAll();
  const size_t pausedAt = listen.frames();
  audio_->play(clip("coinPickUp"), 1.0f);  // asked for during the advert: not played
  ASSERT_TRUE(listen.wait(0.4));
  const size_t resumedAt = listen.frames();
  EXPECT_EQ(audio_->playingCount(), 1);
  audio_->resumeAll();
  ASSERT_TRUE(listen.wait(0.3));
  const std::vector<int16_t> mix = listen.stop();
  EXPECT_EQ(energy(mix, 2 * (pausedAt + 2048), 2 * resumedAt), 0.0) << "silent while paused";
  EXPECT_GT(energy(mix, 2 * (resumedAt + 2048)), 1e9) << "the roar goes on after resume";
  const std::vector<std::string> lines = log_.takeRecent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("while paused"), std::string::npos) << lines[0];
}

TEST_F(MixerTest, TheMusicPlaysIsDuckedWhileHeldAndHasItsOwnVolumeBesideTheEffects) {
  Listener listen;
  audio_->playMusic(trackPath("menuTheme"));
  ASSERT_TRUE(listen.wait(1.6));  // past the fade-in
  const size_t heldAt = listen.frames();
  audio_->holdMusic(true);
  ASSERT_TRUE(listen.wait(1.0));
  const size_t releasedAt = listen.frames();
  audio_->holdMusic(false);
  audio_->playMusic(trackPath("menuTheme"));  // the same track again: it plays on
  ASSERT_TRUE(listen.wait(0.8));
  audio_->setMusicVolume(0.0f);
  const size_t quietAt = listen.frames();
  ASSERT_TRUE(listen.wait(0.3));
  const size_t lionAt = listen.frames();
  audio_->play(clip("lion"), 1.0f);
  ASSERT_TRUE(listen.wait(0.3));
  audio_->setEffectsVolume(0.0f);
  audio_->play(clip("lion"), 1.0f);  // a clip started at effects volume 0 is silent
  audio_->playMusic("");
  const std::vector<int16_t> mix = listen.stop();
  const double before = energy(mix, 2 * (heldAt - 22050), 2 * heldAt) / 22050;
  const double held =
      energy(mix, 2 * (heldAt + 22050), 2 * releasedAt) / static_cast<double>(releasedAt - heldAt - 22050);
  const double after =
      energy(mix, 2 * (releasedAt + 22050), 2 * quietAt) / static_cast<double>(quietAt - releasedAt - 22050);
  EXPECT_GT(before, 1e4) << "the music plays";
  EXPECT_LT(held, 0.2 * before) << "held, it is ducked";
  EXPECT_GT(held, 0.0) << "but not cut";
  EXPECT_GT(after, 0.5 * before) << "released, it comes back";
  EXPECT_EQ(energy(mix, 2 * (quietAt + 2048), 2 * lionAt), 0.0) << "the music at volume 0 is silent";
  EXPECT_GT(energy(mix, 2 * lionAt), 1e9) << "the effects play with the music at 0";
  EXPECT_EQ(audio_->playingCount(), 2) << "both roars are playing, the second silently";
  EXPECT_TRUE(log_.takeRecent().empty());
}

// A run as the player hears it: a level's theme at the default music volume under the kick and a
// line of three coins picked up a frame apart on the ball's source (the level rig plays it at 0.4).
// The mix stays clear of clipping.
TEST_F(MixerTest, ARunsMusicUnderTheKickAndACoinBurstDoesNotClip) {
  Listener listen;
  audio_->setMusicVolume(0.7f);
  audio_->playMusic(trackPath("countrysideTheme"));
  ASSERT_TRUE(listen.wait(0.3));
  audio_->play(clip("hitBall"), 0.4f);
  for (int i = 0; i < 3; ++i) {  // a coin line: one coin a frame
    audio_->play(clip("coinPickUp"), 0.4f);
    ASSERT_TRUE(listen.wait(1.0 / 60.0));
  }
  ASSERT_TRUE(listen.wait(0.6));
  audio_->playMusic("");
  const std::vector<int16_t> mix = listen.stop();
  int peak = 0;
  for (int16_t v : mix) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_LT(peak, 32000) << "no sample at full scale";
  EXPECT_GT(rmsDbfs(mix), -30.0) << "and clearly audible";
}

TEST(MixerFallback, ADriverThatCannotOpenFallsBackToTheDummyDriverWithOneLogLine) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "kickroll_no_such_driver", 1);  // as good as a machine with no sound card
  DebugLog log;
  log.setEcho(false);
  {
    std::unique_ptr<AudioDevice> audio = makeMixerAudio(log);
    const std::vector<std::string> lines = log.takeRecent();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("dummy"), std::string::npos) << lines[0];
    // It is the real mixer, running silently: clips load and the mix goes on.
    const ClipId horse = audio->load(soundPath("horse"));
    EXPECT_NE(horse, kNoClip);
    Listener listen;
    audio->play(horse, 1.0f);
    ASSERT_TRUE(listen.wait(0.3));
    EXPECT_GT(energy(listen.stop()), 1e9);
  }
  if (before) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
}

TEST(MixerFallback, OnlyOneMixerDeviceAtATimeTheSecondIsSilent) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  DebugLog log;
  log.setEcho(false);
  std::unique_ptr<AudioDevice> first = makeMixerAudio(log);
  log.takeRecent();
  std::unique_ptr<AudioDevice> second = makeMixerAudio(log);
  EXPECT_EQ(log.takeRecent().size(), 1u);
  EXPECT_NE(second->load(soundPath("bird")), kNoClip);
  second->play(0, 1.0f);
  EXPECT_EQ(second->playingCount(), 0);
  second.reset();
  EXPECT_NE(first->load(soundPath("bird")), kNoClip) << "the first one still works";
}

TEST(SilentAudio, HandsOutIdsWithoutTouchingTheDiskAndPlaysNothing) {
  std::unique_ptr<AudioDevice> audio = makeSilentAudio();
  const ClipId a = audio->load("/nonexistent/a.wav");
  EXPECT_NE(a, kNoClip);
  EXPECT_EQ(audio->load("/nonexistent/a.wav"), a);
  EXPECT_NE(audio->load("/nonexistent/b.wav"), a);
  audio->setMasterVolume(0.5f);
  audio->setMuted(true);
  audio->pauseAll();
  audio->play(a, 1.0f);
  audio->resumeAll();
  EXPECT_EQ(audio->playingCount(), 0);
}

}  // namespace
}  // namespace kr

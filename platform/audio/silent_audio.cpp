// The silent device: for headless runs, and what the mixer device falls back to when no audio device at
// all can be opened. It hands out clip ids without touching the disk and plays nothing.
#include <string>
#include <unordered_map>

#include "platform/audio/audio_device.h"

namespace kr {
namespace {

class SilentAudio final : public AudioDevice {
 public:
  ClipId load(const std::string& path) override {
    // Same id for the same path, like the real device, so callers behave the same in both.
    return ids_.try_emplace(path, static_cast<ClipId>(ids_.size())).first->second;
  }
  void play(ClipId, float) override {}
  void setMasterVolume(float) override {}
  void setMuted(bool) override {}
  void pauseAll() override {}
  void resumeAll() override {}

 private:
  std::unordered_map<std::string, ClipId> ids_;
};

}  // namespace

std::unique_ptr<AudioDevice> makeSilentAudio() {
  return std::make_unique<SilentAudio>();
}

}  // namespace kr

#include "game/screens/game_options.h"

#include <algorithm>

#include "platform/audio/audio_device.h"
#include "platform/prefs/preference_store.h"

namespace kr::game {

GameOptions readOptions(const PreferenceStore& prefs) {
  GameOptions defaults;
  GameOptions o;
  o.volume = std::clamp(prefs.getInt(kVolumeKey, defaults.volume), 0, kFullVolume);
  o.muted = prefs.getInt(kMutedKey, defaults.muted ? 1 : 0) != 0;
  o.joystickLeft = prefs.getInt(kJoystickLeftKey, defaults.joystickLeft ? 1 : 0) != 0;
  return o;
}

void writeOptions(PreferenceStore& prefs, const GameOptions& options) {
  prefs.setInt(kVolumeKey, std::clamp(options.volume, 0, kFullVolume));
  prefs.setInt(kMutedKey, options.muted ? 1 : 0);
  prefs.setInt(kJoystickLeftKey, options.joystickLeft ? 1 : 0);
}

void applyAudio(AudioDevice& audio, const GameOptions& options) {
  audio.setMasterVolume(static_cast<float>(options.volume) / kFullVolume);
  audio.setMuted(options.muted);
}

}  // namespace kr::game

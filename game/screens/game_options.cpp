/*
 * Moves the player's options between the preference store, a GameOptions value and the audio
 * device. Volumes are clamped to 0-100 both on reading and on writing, while applyAudio passes on
 * what it is given and so relies on options already in range.
 */
#include "game/screens/game_options.h"

#include <algorithm>

#include "platform/audio/audio_device.h"
#include "platform/prefs/preference_store.h"

namespace kr::game {

GameOptions readOptions(const PreferenceStore& prefs) {
  GameOptions defaults;
  GameOptions o;
  o.volume = std::clamp(prefs.getInt(kVolumeKey, defaults.volume), 0, kFullVolume);
  o.musicVolume = std::clamp(prefs.getInt(kMusicVolumeKey, defaults.musicVolume), 0, kFullVolume);
  o.effectsVolume = std::clamp(prefs.getInt(kEffectsVolumeKey, defaults.effectsVolume), 0, kFullVolume);
  o.muted = prefs.getInt(kMutedKey, defaults.muted ? 1 : 0) != 0;
  int side = prefs.getInt(kJoystickSideKey, static_cast<int>(defaults.joystick));
  // Only the sign of the stored number counts: 5 reads as Right and -3 as Left, so the result is
  // one of the three named places, which a plain cast would not ensure.
  o.joystick = side < 0 ? JoystickPlace::Left : side > 0 ? JoystickPlace::Right : JoystickPlace::AsLaidOut;
  return o;
}

void writeOptions(PreferenceStore& prefs, const GameOptions& options) {
  prefs.setInt(kVolumeKey, std::clamp(options.volume, 0, kFullVolume));
  prefs.setInt(kMusicVolumeKey, std::clamp(options.musicVolume, 0, kFullVolume));
  prefs.setInt(kEffectsVolumeKey, std::clamp(options.effectsVolume, 0, kFullVolume));
  prefs.setInt(kMutedKey, options.muted ? 1 : 0);
  prefs.setInt(kJoystickSideKey, static_cast<int>(options.joystick));
}

void applyAudio(AudioDevice& audio, const GameOptions& options) {
  // The cast comes before the division because 70 / 100 in integers is 0, not 0.7.
  audio.setMasterVolume(static_cast<float>(options.volume) / kFullVolume);
  audio.setMusicVolume(static_cast<float>(options.musicVolume) / kFullVolume);
  audio.setEffectsVolume(static_cast<float>(options.effectsVolume) / kFullVolume);
  audio.setMuted(options.muted);
}

}  // namespace kr::game

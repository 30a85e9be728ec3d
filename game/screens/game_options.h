// The player's options, kept in the preference store under keys of their own: master volume
// (0-100), mute, and which side the joystick sits on. Read back clamped, never trusted.
#pragma once

namespace kr {
class AudioDevice;
class PreferenceStore;
}  // namespace kr

namespace kr::game {

inline constexpr const char* kVolumeKey = "optionsVolume";
inline constexpr const char* kMutedKey = "optionsMuted";
inline constexpr const char* kJoystickLeftKey = "optionsJoystickLeft";
inline constexpr int kFullVolume = 100;
inline constexpr int kVolumeStep = 10;

struct GameOptions {
  int volume = kFullVolume;  // percent
  bool muted = false;
  bool joystickLeft = false;  // a right-handed thumb by default
};

GameOptions readOptions(const PreferenceStore& prefs);
void writeOptions(PreferenceStore& prefs, const GameOptions& options);
// Hands volume and mute to the audio device.
void applyAudio(AudioDevice& audio, const GameOptions& options);

}  // namespace kr::game

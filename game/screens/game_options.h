// The player's options, kept in the preference store under keys of their own: the master volume
// (0-100, scales all sound), the music's and the effects' own volumes (0-100, each scaled by the
// master), mute, and where the run's joystick sits. Read back clamped, never trusted.
#pragma once

namespace kr {
class AudioDevice;
class PreferenceStore;
}  // namespace kr

namespace kr::game {

inline constexpr const char* kVolumeKey = "optionsVolume";
inline constexpr const char* kMusicVolumeKey = "optionsMusicVolume";
inline constexpr const char* kEffectsVolumeKey = "optionsEffectsVolume";
inline constexpr const char* kMutedKey = "optionsMuted";
inline constexpr const char* kJoystickSideKey = "optionsJoystickSide";
inline constexpr int kFullVolume = 100;
inline constexpr int kVolumeStep = 10;

// Where the joystick sits: where each level lays it out, or at the left or right edge.
enum class JoystickPlace { AsLaidOut = 0, Left = -1, Right = 1 };

struct GameOptions {
  int volume = kFullVolume;  // percent
  int musicVolume = 70;      // percent of the master: the music sits under the effects
  int effectsVolume = kFullVolume;
  bool muted = false;
  JoystickPlace joystick = JoystickPlace::AsLaidOut;
};

GameOptions readOptions(const PreferenceStore& prefs);
void writeOptions(PreferenceStore& prefs, const GameOptions& options);
// Hands the volumes and mute to the audio device.
void applyAudio(AudioDevice& audio, const GameOptions& options);

}  // namespace kr::game

// The player's options, one row each in a table: its store key, its value at first launch and the
// range it is read back in (a store is never trusted; a switch reads any value but 0 as on). The
// only code that writes the options' keys. A new option is one more name in `Option` and one more
// row in `kOptions`, in the same place; its screen reads and writes it through `Options`.
#pragma once
#include <array>

#include "platform/app/dynamic_resolution.h"

namespace kr {
class AudioDevice;
class Engine;
}  // namespace kr

namespace kr::game {

enum class Option {
  Volume,         // percent; scales all sound
  MusicVolume,    // percent of the master: the music sits under the effects
  EffectsVolume,  // percent of the master
  Muted,          // a switch
  JoystickSide,   // where the run's joystick sits: JoystickPlace
  FullView,       // a switch: the 3D view always at full resolution, not lowered to keep frames smooth
  Ghost,          // a switch: the country's best run rolls beside the ball as a ghost
  ReducedMotion,  // no shake, no full-screen flash: 1 on, 0 off, -1 as the system prefers
  Haptics,        // a switch: a buzz on a crash and a checkpoint (a phone, a gamepad)
};

// Where the joystick sits: where each level lays it out, or at the left or right edge.
enum class JoystickPlace { AsLaidOut = 0, Left = -1, Right = 1 };

struct OptionRow {
  Option option;
  const char* key;
  int launch;  // before the player ever changed it
  int low, high;
  bool isSwitch = false;  // 0 is off, anything else on (read back as 1)
};

inline constexpr int kFullVolume = 100;
inline constexpr int kVolumeStep = 10;

// clang-format off
inline constexpr auto kOptions = std::to_array<OptionRow>({
  // option                 key                      launch        low  high
  {Option::Volume,          "optionsVolume",         kFullVolume,  0,   kFullVolume},
  {Option::MusicVolume,     "optionsMusicVolume",    70,           0,   kFullVolume},
  {Option::EffectsVolume,   "optionsEffectsVolume",  kFullVolume,  0,   kFullVolume},
  {Option::Muted,           "optionsMuted",          0,            0,   1,  true},
  {Option::JoystickSide,    "optionsJoystickSide",   0,            -1,  1},
  {Option::FullView,        kViewResolutionKey,      0,            0,   1,  true},
  {Option::Ghost,           "optionsGhost",          1,            0,   1,  true},
  {Option::ReducedMotion,   "optionsReducedMotion",  -1,           -1,  1},
  {Option::Haptics,         "optionsHaptics",        1,            0,   1,  true},
});
// clang-format on

// The row of an option; every option has one (checked where the table is compiled).
constexpr const OptionRow& rowOf(Option option) {
  for (const OptionRow& row : kOptions)
    if (row.option == option) return row;
  return kOptions.front();
}

class Options {
 public:
  explicit Options(Engine& engine) : engine_(engine) {}

  // The stored value, within the row's range; the launch value while none is stored.
  int get(Option option) const;
  bool on(Option option) const { return get(option) != 0; }
  JoystickPlace joystick() const;
  // Reduced motion as it applies now: the player's choice, or the system's wish until they chose.
  bool reducedMotion() const;
  // A buzz of the gamepads in hand, when haptics are on.
  void buzz(float strength, float seconds) const;
  // Stores the value, brought into the row's range (with every other option as it reads now).
  void set(Option option, int value);
  // One step up or down, within the range.
  void step(Option option, int by);
  void toggle(Option option);

  // Hands the volumes and mute to the audio device.
  void applyAudio(AudioDevice& audio) const;

 private:
  Engine& engine_;
};

}  // namespace kr::game

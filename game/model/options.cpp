/*
 * Reads and writes the options through their table rows, bringing each number into range both on
 * its way out of the store and on its way in. Nothing is cached, so each get asks the store again.
 * A change by set does not reach the audio device until applyAudio is called.
 */
#include "game/model/options.h"

#include <algorithm>

#include "platform/audio/audio_device.h"
#include "platform/core/display_mode.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

constexpr bool everyOptionHasItsRow() {
  for (size_t i = 0; i < kOptions.size(); ++i)
    if (static_cast<size_t>(kOptions[i].option) != i) return false;
  return true;
}
static_assert(everyOptionHasItsRow(), "kOptions holds one row per Option, in the order of the names");

// A switch folds any non-zero value to 1; a volume of 130 becomes 100 and one of -20 becomes 0.
int within(const OptionRow& row, int value) {
  if (row.isSwitch) return value != 0 ? 1 : 0;
  return std::clamp(value, row.low, row.high);
}

}  // namespace

int Options::get(Option option) const {
  const OptionRow& row = rowOf(option);
  return within(row, engine_.prefs().getInt(row.key, row.launch));
}

JoystickPlace Options::joystick() const {
  int side = get(Option::JoystickSide);
  return side < 0 ? JoystickPlace::Left : side > 0 ? JoystickPlace::Right : JoystickPlace::AsLaidOut;
}

bool Options::reducedMotion() const {
  int v = get(Option::ReducedMotion);
  // With no display to ask, an unset choice reads as false.
  if (v < 0) return engine_.display() && engine_.display()->prefersReducedMotion();
  return v != 0;
}

void Options::buzz(float strength, float seconds) const {
  if (on(Option::Haptics) && engine_.display()) engine_.display()->rumble(strength, seconds);
}

// Each other row is rewritten as get reads it, so a stored value outside its range is replaced by
// the clamped one.
void Options::set(Option option, int value) {
  // The whole set is stored at the first change, so a later launch value never changes what a
  // player who has been to the options screen hears.
  for (const OptionRow& row : kOptions)
    engine_.prefs().setInt(row.key, row.option == option ? within(row, value) : get(row.option));
}

// The clamp in set stops a step at the ends: volume 95 plus 10 is stored as 100.
void Options::step(Option option, int by) {
  set(option, get(option) + by);
}

void Options::toggle(Option option) {
  set(option, on(option) ? 0 : 1);
}

void Options::applyAudio(AudioDevice& audio) const {
  // The cast comes before the division, since 70 / 100 in integers would give 0 instead of 0.7.
  audio.setMasterVolume(static_cast<float>(get(Option::Volume)) / kFullVolume);
  audio.setMusicVolume(static_cast<float>(get(Option::MusicVolume)) / kFullVolume);
  audio.setEffectsVolume(static_cast<float>(get(Option::EffectsVolume)) / kFullVolume);
  audio.setMuted(on(Option::Muted));
}

}  // namespace kr::game

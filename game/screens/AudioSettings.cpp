/*
 * Reads the options from the preferences and applies them once per activation; it has no fields to
 * describe.
 */
#include "game/screens/AudioSettings.h"

#include "game/screens/game_options.h"
#include "platform/core/engine.h"

namespace kr::game {

void AudioSettings::describe(TypeBuilder<AudioSettings>&) {}

void AudioSettings::onActivate() {
  applyAudio(engine().audio(), readOptions(engine().prefs()));
}

}  // namespace kr::game

/*
 * Hands the engine's audio device to the stored options on activation; it registers no fields.
 */
#include "game/screens/AudioSettings.h"

#include "game/model/options.h"
#include "platform/core/engine.h"

namespace kr::game {

void AudioSettings::describe(TypeBuilder<AudioSettings>&) {}

void AudioSettings::onActivate() {
  Options(engine()).applyAudio(engine().audio());
}

}  // namespace kr::game

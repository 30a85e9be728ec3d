/*
 * Records the pause through NextRun, which PauseMenu::update polls on its own.
 */
#include "game/screens/PauseButton.h"

#include "game/model/next_run.h"
#include "platform/core/engine.h"

namespace kr::game {

void PauseButton::Pause() {
  NextRun(engine()).pause();
}

}  // namespace kr::game

/*
 * Sets the shared pause flag, which PauseMenu::update() picks up.
 */
#include "game/screens/PauseButton.h"

#include "game/state/cross_scene_state.h"

namespace kr::game {

void PauseButton::Pause() {
  state(engine()).PauseMenu.gameIsPaused = true;
}

}  // namespace kr::game

#include "game/screens/PauseButton.h"

#include "game/state/cross_scene_state.h"

namespace kr::game {

void PauseButton::Pause() {
  state().PauseMenu.gameIsPaused = true;
}

KR_REGISTER_BEHAVIOUR(PauseButton);

}  // namespace kr::game

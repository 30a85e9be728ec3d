/*
 * Handles the two ways a level finishes without a crash: EndGame() leaves through the fader and
 * records the run's end, CompleteLevel() shows a panel. Each has its own guard, one private to
 * this object and one shared with PlayerCollision.
 */
#include "game/run/GameManager.h"

#include "game/run/run_end.h"
#include "game/screens/SceneFader.h"
#include "game/screens/navigation.h"
#include "game/state/cross_scene_state.h"

namespace kr::game {

void GameManager::describe(TypeBuilder<GameManager>& t) {
  t.field("completeLevelUI", &GameManager::completeLevelUI);
  t.field("sceneFader", &GameManager::sceneFader);
  t.handler("EndGame", &GameManager::EndGame);
  t.handler("CompleteLevel", &GameManager::CompleteLevel);
}

void GameManager::EndGame() {
  // PlayerMovement calls this on every physics step the body spends below -1, so without the guard
  // one fall would leave and record repeatedly.
  if (gameHasEnded) return;
  static constexpr const Exit& gameOver = exitNamed("GameManager.EndGame");
  leave(*this, sceneFader, gameOver);
  recordRunEnd(engine());
  gameHasEnded = true;
}

void GameManager::CompleteLevel() {
  // The crash guard, not gameHasEnded: a fall without a crash still shows the panel.
  if (state(engine()).PlayerCollision.aux && completeLevelUI) completeLevelUI->setActive(true);
}

}  // namespace kr::game

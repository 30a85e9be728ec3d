/*
 * Ends a level either way: EndGame leaves by the game-over exit and closes the run, while
 * CompleteLevel shows the panel if the run is still live.
 */
#include "game/run/GameManager.h"

#include "game/flow/SceneFader.h"
#include "game/flow/navigation.h"
#include "game/model/next_run.h"
#include "platform/core/engine.h"

namespace kr::game {

void GameManager::describe(TypeBuilder<GameManager>& t) {
  t.field("completeLevelUI", &GameManager::completeLevelUI);
  t.field("sceneFader", &GameManager::sceneFader);
  t.handler("EndGame", &GameManager::EndGame);
  t.handler("CompleteLevel", &GameManager::CompleteLevel);
}

void GameManager::EndGame() {
  // Set at the end of the first call, so later calls neither leave again nor end the run twice.
  if (gameHasEnded) return;
  static constexpr const Exit& gameOver = exitNamed("GameManager.EndGame");
  leave(*this, sceneFader, gameOver);
  NextRun(engine()).end(engine().activeSceneBuildIndex());
  gameHasEnded = true;
}

void GameManager::CompleteLevel() {
  // The crash guard, not gameHasEnded: a fall without a crash still shows the panel.
  if (NextRun(engine()).live() && completeLevelUI) completeLevelUI->setActive(true);
}

}  // namespace kr::game

/*
 * Starts the fade to the level-end screen and counts the call in shared state; the count rises
 * even when no sceneFader is set.
 */
#include "game/progression/LevelComplete.h"

#include "game/screens/SceneFader.h"
#include "game/screens/scene_names.h"
#include "game/state/cross_scene_state.h"

namespace kr::game {

void LevelComplete::describe(TypeBuilder<LevelComplete>& t) {
  t.field("sceneFader", &LevelComplete::sceneFader);
  t.handler("LoadNextLevel", &LevelComplete::LoadNextLevel);
}

void LevelComplete::LoadNextLevel() {
  if (sceneFader) sceneFader->FadeTo(scenes::kEndLevelMenu);
  state(engine()).RewardedAdsScript.buttonCounter += 1;
}

}  // namespace kr::game

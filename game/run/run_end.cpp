/*
 * Writes the run's end into the state that PlayerCheckPoint reads, and clears, when it next
 * activates.
 */
#include "game/run/run_end.h"

#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {

void recordRunEnd(Engine& engine) {
  CrossSceneState& s = state(engine);
  s.PlayerCheckPoint.pos = true;
  // Read from the active scene, so this must run before the level is replaced.
  s.RewardedAdsScript.buildIndex = engine.activeSceneBuildIndex();
  s.EndMenu.buildIndex = engine.activeSceneBuildIndex();
}

}  // namespace kr::game

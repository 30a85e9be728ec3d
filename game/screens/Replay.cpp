/*
 * Restarts the level at the recorded build index with coins at 0, aux set and the replay flag
 * raised. The fader loads only after its fade, so these writes come first.
 */
#include "game/screens/Replay.h"

#include "game/screens/SceneFader.h"
#include "game/screens/navigation.h"
#include "game/state/cross_scene_state.h"

namespace kr::game {

void Replay::describe(TypeBuilder<Replay>& t) {
  t.field("sceneFader", &Replay::sceneFader);
  t.handler("Replaying", &Replay::Replaying);
}

void Replay::Replaying() {
  CrossSceneState& s = state(engine());
  fadeToIndex(*this, sceneFader, s.RewardedAdsScript.buildIndex);
  s.PlayerCollision.aux = true;
  s.Replay.PlCheckPAfterPressReplay = true;
  s.DeathMenuCoins.coinCopy = 0;
}

}  // namespace kr::game

/*
 * Raises the coin request but leaves the recorded return scene as it was.
 */
#include "game/screens/Yes.h"

#include "game/state/cross_scene_state.h"

namespace kr::game {

void Yes::describe(TypeBuilder<Yes>& t) {
  t.handler("yes", &Yes::yes);
}

void Yes::yes() {
  state(engine()).RewardedAdsScript.rewardCoin = true;
}

}  // namespace kr::game

/*
 * Raises the continue request in the cross-scene state and loads nothing here; the press is only a
 * flag.
 */
#include "game/screens/Continue.h"

#include "game/state/cross_scene_state.h"

namespace kr::game {

void Continue::describe(TypeBuilder<Continue>& t) {
  t.handler("continueButton", &Continue::continueButton);
}

void Continue::continueButton() {
  state(engine()).RewardedAdsScript.rewardContinue = true;
}

}  // namespace kr::game

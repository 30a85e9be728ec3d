/*
 * Raises a coin advert request and records the active scene as the one that return exits go back
 * to. Its Back handler comes from the exit table.
 */
#include "game/screens/PlusCoins.h"

#include "game/screens/SceneFader.h"
#include "game/screens/ScreenExit.h"
#include "game/screens/scene_names.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {

void PlusCoins::describe(TypeBuilder<PlusCoins>& t) {
  t.field("sceneFader", &PlusCoins::sceneFader);
  t.handler("Plus", &PlusCoins::Plus);
  describeExits(t, "PlusCoins");
}

void PlusCoins::Plus() {
  state(engine()).RewardedAdsScript.scene = engine().activeSceneName();
  state(engine()).RewardedAdsScript.rewardCoin = true;
}

}  // namespace kr::game

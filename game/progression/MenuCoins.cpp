/*
 * Ties the shared coin counter procedure to this label and to its own pair of flags.
 */
#include "game/progression/MenuCoins.h"

#include "game/progression/coin_counter.h"
#include "game/state/cross_scene_state.h"

namespace kr::game {

void MenuCoins::describe(TypeBuilder<MenuCoins>& t) {
  t.field("coinText", &MenuCoins::coinText);
  t.handler("UpdateCoins", &MenuCoins::UpdateCoins);
}

void MenuCoins::onActivate() {
  activateCoinCounter(engine(), coinText);
}

void MenuCoins::update() {
  // Both flags go in by reference, so the step itself can lower them once handled.
  stepCoinCounter(engine(), coinText, state(engine()).RewardedAdsScript.rewarding,
                  state(engine()).MenuCoins.updateCoins);
}

void MenuCoins::UpdateCoins() {
  showWallet(engine(), coinText);
}

}  // namespace kr::game

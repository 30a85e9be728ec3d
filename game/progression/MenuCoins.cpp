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
  stepCoinCounter(engine(), coinText, state().RewardedAdsScript.rewarding, state().MenuCoins.updateCoins);
}

void MenuCoins::UpdateCoins() {
  showWallet(engine(), coinText);
}

KR_REGISTER_BEHAVIOUR(MenuCoins);

}  // namespace kr::game

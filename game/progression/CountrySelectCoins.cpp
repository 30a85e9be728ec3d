/*
 * Keeps the coin label on the country select screen current by passing it, with two cross-scene
 * flags, to the shared coin counter functions.
 */
#include "game/progression/CountrySelectCoins.h"

#include "game/progression/coin_counter.h"
#include "game/state/cross_scene_state.h"

namespace kr::game {

void CountrySelectCoins::describe(TypeBuilder<CountrySelectCoins>& t) {
  t.field("coinText", &CountrySelectCoins::coinText);
  t.handler("UpdateCoins", &CountrySelectCoins::UpdateCoins);
}

void CountrySelectCoins::onActivate() {
  activateCoinCounter(engine(), coinText);
}

void CountrySelectCoins::update() {
  // RewardedAdsScript raises rewardingCopy only when the paid coin advert returns to country
  // select.
  stepCoinCounter(engine(), coinText, state(engine()).RewardedAdsScript.rewardingCopy,
                  state(engine()).CountrySelectCoins.updateCoins);
}

void CountrySelectCoins::UpdateCoins() {
  showWallet(engine(), coinText);
}

}  // namespace kr::game

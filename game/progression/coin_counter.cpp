/*
 * Keeps a wallet label and the in-memory wallet in line with the store, on request of flags the
 * caller passes in.
 */
#include "game/progression/coin_counter.h"

#include "game/progression/decimal_text.h"
#include "game/progression/progress.h"
#include "platform/core/engine.h"

namespace kr::game {

void showWallet(Engine& engine, Label* coinText) {
  if (coinText) coinText->text = decimalText(peekCoins(engine));
}

void activateCoinCounter(Engine& engine, Label* coinText) {
  showWallet(engine, coinText);
  load(engine.prefs(), kWalletKey, state(engine).MenuCoins.copyAllAmountOfCoins);
}

void stepCoinCounter(Engine& engine, Label* coinText, bool& rewardFlag, bool& refreshFlag) {
  // The reward comes before the refresh so that a label refreshed in the same frame includes it:
  // 100 plus 50 shows 150.
  if (rewardFlag) {
    int& wallet = state(engine).MenuCoins.copyAllAmountOfCoins;
    store(engine.prefs(), kWalletKey, wallet, addCoins(wallet, state(engine).RewardedAdsScript.rewardCoins));
    rewardFlag = false;
  }
  if (refreshFlag) {
    showWallet(engine, coinText);
    refreshFlag = false;
  }
}

}  // namespace kr::game

/*
 * Keeps the label equal to the wallet's stored coins: every frame takes any pending request meant
 * for the run label, and rewrites the text only when there was one.
 */
#include "game/run/PlayingCoins.h"

#include <string>

#include "game/model/decimal_text.h"
#include "game/model/wallet.h"
#include "platform/core/engine.h"

namespace kr::game {

void PlayingCoins::describe(TypeBuilder<PlayingCoins>& t) {
  t.field("coinText", &PlayingCoins::coinText);
  t.handler("UpdateCoins", &PlayingCoins::UpdateCoins);
}

void PlayingCoins::update() {
  if (Wallet(engine()).takeShowRequest(WalletLabel::Run)) UpdateCoins();
}

void PlayingCoins::UpdateCoins() {
  if (coinText) coinText->text = decimalText(Wallet(engine()).stored());
}

}  // namespace kr::game

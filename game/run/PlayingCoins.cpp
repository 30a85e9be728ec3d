/*
 * Copies the wallet amount into the label, at activation and then whenever the shared updateCoins
 * flag is found up. Several pickups before one update cost a single refresh.
 */
#include "game/run/PlayingCoins.h"

#include <string>

#include "game/progression/mirror.h"
#include "game/progression/wallet.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {

void PlayingCoins::describe(TypeBuilder<PlayingCoins>& t) {
  t.field("coinText", &PlayingCoins::coinText);
  t.handler("UpdateCoins", &PlayingCoins::UpdateCoins);
}

void PlayingCoins::update() {
  if (!state(engine()).PlayingCoins.updateCoins) return;
  UpdateCoins();
  // Lowered even when there is no label, so the request does not linger.
  state(engine()).PlayingCoins.updateCoins = false;
}

void PlayingCoins::UpdateCoins() {
  if (coinText)
    coinText->text =
        std::to_string(peek(engine().prefs(), kWalletKey, state(engine()).MenuCoins.copyAllAmountOfCoins));
}

}  // namespace kr::game

/*
 * Shows the run's coin count on a label and then clears it.
 */
#include "game/screens/EndMenuCoins.h"

#include "game/progression/decimal_text.h"
#include "game/state/cross_scene_state.h"

namespace kr::game {

void EndMenuCoins::describe(TypeBuilder<EndMenuCoins>& t) {
  t.field("coinText", &EndMenuCoins::coinText);
}

void EndMenuCoins::onActivate() {
  if (coinText) coinText->text = decimalText(state(engine()).DeathMenuCoins.coinCopy);
  // Must follow the label write, or the label would read 0; it runs even with no label bound.
  state(engine()).DeathMenuCoins.coinCopy = 0;
}

}  // namespace kr::game

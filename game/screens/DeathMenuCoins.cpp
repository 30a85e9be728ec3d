#include "game/screens/DeathMenuCoins.h"

#include "game/progression/decimal_text.h"
#include "game/state/cross_scene_state.h"

namespace kr::game {

void DeathMenuCoins::describe(TypeBuilder<DeathMenuCoins>& t) {
  t.field("coinText", &DeathMenuCoins::coinText);
}

void DeathMenuCoins::onActivate() {
  CrossSceneState& s = state(engine());
  if (coinText) coinText->text = decimalText(s.DeathMenuCoins.coinCopy);
  // A continue that no level start used is over once the player is back on this screen.
  if (s.RewardedAdsScript.PlCheckPAfterPressContinue) s.RewardedAdsScript.PlCheckPAfterPressContinue = false;
}

}  // namespace kr::game

/*
 * Turns the level-end buttons into a fade plus writes to the cross-scene state, which the next
 * scene reads. Replay goes to the stored build index of the level, Next to the one after
 * EndTrigger.index. Both clear the coins and set aux, but Replay raises the restart flag where
 * Back and Next raise the back flag.
 */
#include "game/screens/EndMenu.h"

#include <climits>

#include "game/screens/SceneFader.h"
#include "game/screens/navigation.h"
#include "game/screens/scene_names.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {

void EndMenu::describe(TypeBuilder<EndMenu>& t) {
  t.field("sceneFader", &EndMenu::sceneFader);
  t.handler("Replay", &EndMenu::Replay);
  t.handler("Back", &EndMenu::Back);
  t.handler("Next", &EndMenu::Next);
}

void EndMenu::Replay() {
  CrossSceneState& s = state(engine());
  fadeToIndex(*this, sceneFader, s.EndMenu.buildIndex);
  s.PlayerCollision.aux = true;
  s.DeathMenuCoins.coinCopy = 0;
  s.PauseMenu.PlCheckPAfterPressRestart = true;
}

void EndMenu::Back() {
  CrossSceneState& s = state(engine());
  fadeTo(*this, sceneFader, scenes::kCountrySelect);
  s.DeathMenuCoins.coinCopy = 0;
  s.PlayerCollision.aux = true;
  s.BackToLevels.PlCheckPAfterPressBack = true;
  countPress(engine());
}

void EndMenu::Next() {
  CrossSceneState& s = state(engine());
  // This case returns early, so coins, aux and the back flag stay untouched.
  if (s.EndMenu.scene == scenes::kNevada) {
    fadeTo(*this, sceneFader, scenes::kCountrySelect);
    return;
  }
  // A build index of INT_MAX has no next one; -1 is refused by the load like any index not listed.
  int index = s.EndTrigger.index;
  // Index 4 leads to 5; the test comes before the addition because signed overflow is undefined.
  fadeToIndex(*this, sceneFader, index < INT_MAX ? index + 1 : -1);
  s.DeathMenuCoins.coinCopy = 0;
  s.PlayerCollision.aux = true;
  s.BackToLevels.PlCheckPAfterPressBack = true;
}

}  // namespace kr::game

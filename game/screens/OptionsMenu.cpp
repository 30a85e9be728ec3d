/*
 * Starts the fade to the main menu and then counts the press towards the interstitial advert. The
 * count does not wait for the fade to finish.
 */
#include "game/screens/OptionsMenu.h"

#include "game/screens/SceneFader.h"
#include "game/screens/navigation.h"
#include "game/screens/scene_names.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {

void OptionsMenu::describe(TypeBuilder<OptionsMenu>& t) {
  t.field("sceneFader", &OptionsMenu::sceneFader);
  t.handler("Back", &OptionsMenu::Back);
}

void OptionsMenu::Back() {
  fadeTo(*this, sceneFader, scenes::kMenu);
  countPress(engine());
}

}  // namespace kr::game

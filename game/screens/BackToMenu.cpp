/*
 * Fades to the menu scene, counts the press and raises the shared crash guard.
 */
#include "game/screens/BackToMenu.h"

#include "game/screens/SceneFader.h"
#include "game/screens/navigation.h"
#include "game/screens/scene_names.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {

void BackToMenu::describe(TypeBuilder<BackToMenu>& t) {
  t.field("sceneFader", &BackToMenu::sceneFader);
  t.handler("Back", &BackToMenu::Back);
}

void BackToMenu::Back() {
  fadeTo(*this, sceneFader, scenes::kMenu);
  countPress(engine());
  // PlayerCollision lowers this flag on a crash and ignores further ones while it is down.
  state(engine()).PlayerCollision.aux = true;
}

}  // namespace kr::game

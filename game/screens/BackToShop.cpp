/*
 * Binds a single Back handler that starts a fade to the shop; it writes no cross-scene state
 * itself, so coins and run flags keep their values.
 */
#include "game/screens/BackToShop.h"

#include "game/screens/SceneFader.h"
#include "game/screens/navigation.h"
#include "game/screens/scene_names.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {

void BackToShop::describe(TypeBuilder<BackToShop>& t) {
  t.field("sceneFader", &BackToShop::sceneFader);
  t.handler("Back", &BackToShop::Back);
}

void BackToShop::Back() {
  fadeTo(*this, sceneFader, scenes::kShop);
}

}  // namespace kr::game

/*
 * Fades to the scene that returnSceneOrMenu() picks from the engine's state, then counts the
 * press. The handler name is what binds a button to it.
 */
#include "game/screens/Back.h"

#include "game/screens/SceneFader.h"
#include "game/screens/navigation.h"
#include "game/screens/scene_names.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {

void Back::describe(TypeBuilder<Back>& t) {
  t.field("sceneFader", &Back::sceneFader);
  t.handler("BackButton", &Back::BackButton);
}

void Back::BackButton() {
  fadeTo(*this, sceneFader, returnSceneOrMenu(engine()));
  countPress(engine());
}

}  // namespace kr::game

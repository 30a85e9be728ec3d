/*
 * Fades to whichever scene returnSceneOrMenu() picks; it clears no request flag itself, so a
 * standing coin request is not declined here.
 */
#include "game/screens/NoWatch.h"

#include "game/screens/SceneFader.h"
#include "game/screens/navigation.h"
#include "game/state/cross_scene_state.h"

namespace kr::game {

void NoWatch::describe(TypeBuilder<NoWatch>& t) {
  t.field("sceneFader", &NoWatch::sceneFader);
  t.handler("No", &NoWatch::No);
}

void NoWatch::No() {
  fadeTo(*this, sceneFader, returnSceneOrMenu(engine()));
}

}  // namespace kr::game

/*
 * Passes the button press to the shared backToLevels() along with this object's fader. It keeps no
 * state of its own, and the handler is registered as "Back".
 */
#include "game/screens/BackToLevels.h"

#include "game/screens/SceneFader.h"
#include "game/screens/navigation.h"
#include "game/screens/scene_names.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {

void BackToLevels::describe(TypeBuilder<BackToLevels>& t) {
  t.field("sceneFader", &BackToLevels::sceneFader);
  t.handler("Back", &BackToLevels::Back);
}

void BackToLevels::Back() {
  backToLevels(*this, sceneFader);
}

}  // namespace kr::game

/*
 * Passes the button press to the shared backToLevels(), as BackToLevels does, so a change to that
 * function alters both buttons. This class adds only its fader.
 */
#include "game/screens/BackToLVLs.h"

#include "game/screens/SceneFader.h"
#include "game/screens/navigation.h"
#include "game/screens/scene_names.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {

void BackToLVLs::describe(TypeBuilder<BackToLVLs>& t) {
  t.field("sceneFader", &BackToLVLs::sceneFader);
  t.handler("Back", &BackToLVLs::Back);
}

void BackToLVLs::Back() {
  backToLevels(*this, sceneFader);
}

}  // namespace kr::game

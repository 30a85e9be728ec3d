#include "game/screens/BackKey.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/focus.h"
#include "platform/ui/pointer_router.h"

namespace kr::game {

void BackKey::describe(TypeBuilder<BackKey>& t) {
  t.field("button", &BackKey::button);
  t.field("pauseKey", &BackKey::pauseKey);
}

void BackKey::update() {
  Input& input = engine().input();
  const bool asked = input.backRequested || (pauseKey && input.pauseRequested);
  // A button a finger could not press now (hidden, or under a panel that opened over it) leaves the
  // key to the panel's own back button.
  if (!asked || !button || !engine().scene() || !FocusRouter::reachable(*engine().scene(), *button)) return;
  // Consumed here: one key press is one click, however many behaviours look at it this frame.
  input.backRequested = false;
  input.pauseRequested = false;
  PointerRouter::click(*engine().scene(), *button);
}

}  // namespace kr::game

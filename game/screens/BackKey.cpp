#include "game/screens/BackKey.h"

#include "platform/core/engine.h"

namespace kr::game {

void BackKey::describe(TypeBuilder<BackKey>& t) {
  t.field("button", &BackKey::button);
}

void BackKey::update() {
  Input& input = engine().input();
  if (!input.backRequested || !button) return;
  // Consumed here: one key press is one click, however many behaviours look at it this frame.
  input.backRequested = false;
  if (button->object->activeInHierarchy() && button->interactable && button->onClick) button->onClick();
}

}  // namespace kr::game

#include "game/screens/ButtonClicks.h"

#include "platform/core/engine.h"

namespace kr::game {

void ButtonClicks::describe(TypeBuilder<ButtonClicks>& t) {
  t.field("audioSource", &ButtonClicks::audioSource);
  t.field("click", &ButtonClicks::click);
}

void ButtonClicks::onActivate() {
  // The scene owns this behaviour, so the hook never outlives it.
  if (Scene* scene = engine().scene())
    scene->buttonClicked = [this] {
      if (audioSource) audioSource->playOneShot(click);
    };
}

}  // namespace kr::game

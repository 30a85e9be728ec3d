#include "game/run/PlayerMovement.h"

#include "game/model/next_run.h"
#include "game/run/GameManager.h"
#include "platform/core/engine.h"

namespace kr::game {

void PlayerMovement::describe(TypeBuilder<PlayerMovement>& t) {
  t.field("rb", &PlayerMovement::rb);
  t.field("forwardForce", &PlayerMovement::forwardForce);
  t.field("gameManager", &PlayerMovement::gameManager);
  t.field("joystick", &PlayerMovement::joystick);
}

void PlayerMovement::fixedUpdate() {
  if (!rb) return;
  // The whole velocity is replaced: sideways speed never accumulates and a knock is undone next step.
  rb->setVelocity({0.0f, 0.0f, forwardForce});
  float h = engine().joystickAxis(joystick);
  rb->addVelocityChange({NextRun(engine()).sideForce() * engine().time().delta() * h, 0.0f, 0.0f});
  if (rb->position().y < -1.0f && gameManager) gameManager->EndGame();
}

}  // namespace kr::game

// Drives the player body: every physics step the velocity is replaced by the forward speed, the
// joystick adds sideways speed, and a body that has fallen below the course ends the game.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class GameManager;

class PlayerMovement : public Behaviour {
 public:
  static void describe(TypeBuilder<PlayerMovement>& t);
  void fixedUpdate() override;

  RigidBody* rb = nullptr;
  float forwardForce = 28.0f;
  GameManager* gameManager = nullptr;
  Joystick* joystick = nullptr;
};

}  // namespace kr::game

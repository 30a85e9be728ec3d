// The boy's kicking leg: when the foot meets the ball (an animation event) the run begins.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class PlayerMovement;
class PlayerCollision;

class Leg : public Behaviour {
 public:
  static void describe(TypeBuilder<Leg>& t);
  void EnablePlayerMovement();

  PlayerMovement* movement = nullptr;
  PlayerCollision* playerCollision = nullptr;
};

}  // namespace kr::game

// The rule FollowPlayer and CubeMovement share: keep the object at a fixed offset from the player
// body every frame, with no smoothing or lag. The view travels with the run this way.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

template <class Self>
class OffsetFollower : public Behaviour {
 public:
  static void describe(TypeBuilder<Self>& t) {
    t.field("player", &Self::player);
    t.field("offset", &Self::offset);
  }
  // The player's drawn position (between physics steps), so the view glides with the ball.
  void update() override {
    if (player) object().setPosition(player->position() + offset);
  }

  Object* player = nullptr;
  glm::vec3 offset{0.0f};
};

}  // namespace kr::game

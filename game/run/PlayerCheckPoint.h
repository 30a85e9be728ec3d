// Decides where the player body starts a level: at the last checkpoint after a crash or fall or a
// granted continue, at the level's start after a replay, restart or return, else where it stands.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class PlayerCheckPoint : public Behaviour {
 public:
  static void describe(TypeBuilder<PlayerCheckPoint>& t);
  void onActivate() override;

  RigidBody* player = nullptr;
  glm::vec3 CopyOfCheckPoint{0.0f};
  glm::vec3 defaultPos{0.0f};
};

}  // namespace kr::game

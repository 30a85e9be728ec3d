// The finish line: plays the win sound once, shows the level-complete panel, and records progress:
// the level completed, the highest ever completed, and the next country opened in play order.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class GameManager;
class PlayerCollision;

class EndTrigger : public Behaviour {
 public:
  static void describe(TypeBuilder<EndTrigger>& t);
  void onActivate() override;
  void onTriggerEnter(Object& other) override;

  GameManager* gameManager = nullptr;
  PlayerCollision* playerCollision = nullptr;

 private:
  bool enteredTrigger = false;
};

}  // namespace kr::game

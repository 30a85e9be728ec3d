// The distance score: the player body's z in whole units; the label steps every 10.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class Score : public Behaviour {
 public:
  static void describe(TypeBuilder<Score>& t);
  void update() override;

  Object* player = nullptr;
  Label* scoreText = nullptr;
};

}  // namespace kr::game

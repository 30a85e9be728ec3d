// Dresses the ball when a level starts: the selected colour and texture on its mesh, and only the
// selected trail object shown. A selection made later shows from the next level on.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class Manager;

class PlayerColor : public Behaviour {
 public:
  static void describe(TypeBuilder<PlayerColor>& t);
  void onActivate() override;

  Manager* manager = nullptr;
  // The ball the trails follow. The chosen trail starts its ribbon there, not where the scene left
  // the trail object (a level that starts at a checkpoint would draw a streak across the course).
  Object* player = nullptr;
};

}  // namespace kr::game

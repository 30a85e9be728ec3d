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
};

}  // namespace kr::game

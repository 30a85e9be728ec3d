// The death screen's distance label: how far the run got.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class DeathMenuScore : public Behaviour {
 public:
  static void describe(TypeBuilder<DeathMenuScore>& t);

  void onActivate() override;

  Label* scoreText = nullptr;
};

}  // namespace kr::game

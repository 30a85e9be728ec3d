// The phone's back key (Escape on a desktop) presses the screen's back button, as a finger would:
// a hidden or disabled button ignores it.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class BackKey : public Behaviour {
 public:
  static void describe(TypeBuilder<BackKey>& t);

  void update() override;

  Button* button = nullptr;
};

}  // namespace kr::game

// The level-end screen's coin label: the coins of the run just finished, shown once (the count
// starts again from 0 as soon as it is shown).
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class EndMenuCoins : public Behaviour {
 public:
  static void describe(TypeBuilder<EndMenuCoins>& t);

  void onActivate() override;

  Label* coinText = nullptr;
};

}  // namespace kr::game

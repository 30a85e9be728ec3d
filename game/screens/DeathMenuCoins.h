// The death screen's coin label: the coins of the run so far. The count is kept, so a continue
// after an advert goes on adding to it.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class DeathMenuCoins : public Behaviour {
 public:
  static void describe(TypeBuilder<DeathMenuCoins>& t);

  void onActivate() override;

  Label* coinText = nullptr;
};

}  // namespace kr::game

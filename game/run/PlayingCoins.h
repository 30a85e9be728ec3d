// The run's coin label: shows the wallet, refreshed on the frame after a coin is picked up.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class PlayingCoins : public Behaviour {
 public:
  static void describe(TypeBuilder<PlayingCoins>& t);
  void onActivate() override { UpdateCoins(); }
  void update() override;
  void UpdateCoins();

  Label* coinText = nullptr;
};

}  // namespace kr::game

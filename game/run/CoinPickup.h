// A coin on the course: worth 5, straight into the wallet and the run's tally, then gone.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class PlayerCollision;

class CoinPickup : public Behaviour {
 public:
  static constexpr int kValue = 5;
  static void describe(TypeBuilder<CoinPickup>& t);
  void onActivate() override;
  void onTriggerEnter(Object& other) override;

  PlayerCollision* playerCollision = nullptr;
};

}  // namespace kr::game

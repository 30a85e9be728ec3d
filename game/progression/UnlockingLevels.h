// The unlock screen's button: pays 500 coins from the wallet and opens the next country, or
// moves to "NotEnoughMoneyToUnlock" when the wallet is short.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class UnlockingLevels : public Behaviour {
 public:
  static void describe(TypeBuilder<UnlockingLevels>& t);

  void Unlock();

  SceneFader* sceneFader = nullptr;

 private:
  int unlockCost = 500;
};

}  // namespace kr::game

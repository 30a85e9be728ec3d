// The unlock screen's button: pays 500 coins from the wallet and opens the next country, or
// moves to "NotEnoughMoneyToUnlock" when the wallet is short. Opening plays `unlock`, a refusal
// `noMoney`.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class UnlockingLevels : public Behaviour {
 public:
  static void describe(TypeBuilder<UnlockingLevels>& t);

  void Unlock();

  SceneFader* sceneFader = nullptr;
  SoundSource* audioSource = nullptr;
  Clip unlock;
  Clip noMoney;

 private:
  int unlockCost = 500;
};

}  // namespace kr::game

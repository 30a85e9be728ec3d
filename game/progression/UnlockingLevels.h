// The unlock screen's button: pays the unlock price (`UnlockingLevels.unlockCost`, see the model's
// progress.h) from the wallet and opens the next country, or moves to "NotEnoughMoneyToUnlock" when the
// wallet is short. Opening plays `unlock`, a refusal `noMoney`. The screen's price labels are written from
// that price; with every country open the offer says so.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class UnlockingLevels : public Behaviour {
 public:
  static void describe(TypeBuilder<UnlockingLevels>& t);

  void onActivate() override;
  void Unlock();

  SceneFader* sceneFader = nullptr;
  SoundSource* audioSource = nullptr;
  Clip unlock;
  Clip noMoney;
  Label* priceText = nullptr;  // shows the price
  Label* offerText = nullptr;  // "{price}" in its text stands for the price
};

}  // namespace kr::game

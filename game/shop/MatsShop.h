// The shop's buy buttons: one handler per catalogue item buys the item if the wallet holds its
// price and it is not yet owned, and in every successful case makes it the selected item of its
// category. A wallet too small for the price leads to "NotEnoughMoneyToBuy". Paying plays
// `purchase`, a refusal `noMoney`.
#pragma once
#include "game/model/looks.h"
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;
class ShopCoins;

class MatsShop : public Behaviour {
 public:
  static void describe(TypeBuilder<MatsShop>& t);

  // Restores which items were paid for and what each still costs.
  void onActivate() override;
  // The buy handler of the item at that catalogue position ("White" ... "Clothes03").
  void buy(int position);

  SceneFader* sceneFader = nullptr;
  ShopCoins* shopCoins = nullptr;
  SoundSource* audioSource = nullptr;
  Clip purchase;
  Clip noMoney;

 private:
  // The costs of the textures, trails and clothes: each new shop object starts at the catalogue's
  // prices; the colour costs live in the cross-scene state instead.
  OwnCosts ownCosts_ = catalogueCosts();
};

}  // namespace kr::game

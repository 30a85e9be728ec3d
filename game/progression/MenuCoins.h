// The wallet label of the menu screens (the main menu, the shop, the offer screens). It also
// credits a coin advert watched from the shop.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class MenuCoins : public Behaviour {
 public:
  static void describe(TypeBuilder<MenuCoins>& t);

  void onActivate() override;
  void update() override;
  // Shows the stored wallet.
  void UpdateCoins();

  Label* coinText = nullptr;
};

}  // namespace kr::game

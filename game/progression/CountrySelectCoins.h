// The wallet label of the country select screen. It credits a coin advert watched from there and
// shows the wallet lowered after an unlock.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class CountrySelectCoins : public Behaviour {
 public:
  static void describe(TypeBuilder<CountrySelectCoins>& t);

  void onActivate() override;
  void update() override;
  // Shows the stored wallet.
  void UpdateCoins();

  Label* coinText = nullptr;
};

}  // namespace kr::game

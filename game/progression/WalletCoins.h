// The wallet label of the menu screens: registered as "MenuCoins" (the main menu, the shop, the
// offer screens) and as "CountrySelectCoins" (the country select), which differ only in the
// requests they answer. On activation it shows the stored wallet, then the wallet is loaded into
// memory; once a frame it credits a coin advert watched for its screen, then answers a refresh
// request. Each flag is lowered by the label that acts on it, so a reward is credited once.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class WalletCoins : public Behaviour {
 public:
  static void describe(TypeBuilder<WalletCoins>& t);

  void onActivate() override;
  void update() override;
  // Shows the stored wallet.
  void UpdateCoins();

  Label* coinText = nullptr;

 private:
  bool onCountrySelect() const;
};

}  // namespace kr::game

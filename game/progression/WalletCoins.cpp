#include "game/progression/WalletCoins.h"

#include "game/model/advert_request.h"
#include "game/model/decimal_text.h"
#include "game/model/wallet.h"
#include "platform/core/engine.h"

namespace kr::game {

void WalletCoins::describe(TypeBuilder<WalletCoins>& t) {
  t.field("coinText", &WalletCoins::coinText);
  t.handler("UpdateCoins", &WalletCoins::UpdateCoins);
}

bool WalletCoins::onCountrySelect() const {
  return typeName() == "CountrySelectCoins";
}

void WalletCoins::onActivate() {
  UpdateCoins();  // the label first: the wallet as stored
  Wallet(engine()).load();
}

void WalletCoins::update() {
  Wallet wallet(engine());
  // The label waits for the refresh request, which the advert raises together with the reward.
  if (auto coins = AdvertRequest(engine()).takeCoinReward(onCountrySelect() ? CoinReward::CountrySelect
                                                                            : CoinReward::Menu))
    wallet.earn(*coins);
  if (wallet.takeShowRequest(onCountrySelect() ? WalletLabel::CountrySelect : WalletLabel::Menu))
    UpdateCoins();
}

void WalletCoins::UpdateCoins() {
  if (coinText) coinText->text = decimalText(Wallet(engine()).stored());
}

}  // namespace kr::game

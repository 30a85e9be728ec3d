#include "game/progression/UnlockingLevels.h"

#include "game/flow/SceneFader.h"
#include "game/flow/navigation.h"
#include "game/model/decimal_text.h"
#include "game/model/progress.h"
#include "game/model/wallet.h"
#include "game/progression/UnlockPriceText.h"
#include "platform/core/engine.h"

namespace kr::game {

void UnlockingLevels::describe(TypeBuilder<UnlockingLevels>& t) {
  t.field("sceneFader", &UnlockingLevels::sceneFader);
  t.field("audioSource", &UnlockingLevels::audioSource);
  t.field("unlock", &UnlockingLevels::unlock);
  t.field("noMoney", &UnlockingLevels::noMoney);
  t.field("priceText", &UnlockingLevels::priceText);
  t.field("offerText", &UnlockingLevels::offerText);
  t.handler("Unlock", &UnlockingLevels::Unlock);
}

void UnlockingLevels::onActivate() {
  std::string price = decimalText(Progress(engine()).unlockPrice());
  if (priceText) priceText->text = price;
  if (offerText) UnlockPriceText::fill(*offerText, price);
}

void UnlockingLevels::Unlock() {
  Progress progress(engine());
  Wallet wallet(engine());
  const int price = progress.unlockPrice();
  // The country bought is the one after the progress level. With none left (every country open,
  // or a second press while the fade after buying the last one runs) there is nothing to sell, and
  // no advert to earn coins for it either: the offer says so before the wallet is looked at.
  if (progress.everyCountryOpen()) {
    if (offerText) offerText->text = "Every country is open";
    return;
  }
  if (!wallet.covers(price)) {
    static constexpr const Exit& tooFew = exitNamed("too few coins to unlock");
    leave(*this, sceneFader, tooFew);
    if (audioSource) audioSource->playOneShot(noMoney);
    return;
  }
  wallet.spend(price);
  wallet.askToShow(WalletLabel::CountrySelect);
  wallet.askToShow(WalletLabel::Menu);  // this screen's wallet shows the payment at once
  progress.unlockNext();
  if (audioSource) audioSource->playOneShot(unlock);
  static constexpr const Exit& unlocked = exitNamed("a country unlocked");
  leave(*this, sceneFader, unlocked);
}

}  // namespace kr::game

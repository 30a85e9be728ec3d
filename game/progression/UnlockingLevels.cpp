#include "game/progression/UnlockingLevels.h"

#include "game/progression/UnlockPriceText.h"
#include "game/progression/decimal_text.h"
#include "game/progression/progress.h"
#include "game/screens/SceneFader.h"
#include "game/screens/navigation.h"
#include "game/screens/scene_names.h"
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
  std::string price = decimalText(unlockPrice(engine()));
  if (priceText) priceText->text = price;
  if (offerText) UnlockPriceText::fill(*offerText, price);
}

void UnlockingLevels::Unlock() {
  PreferenceStore& prefs = engine().prefs();
  const int price = unlockPrice(engine());
  // The country bought is the one after the progress level. With none left (every country open,
  // or a second press while the fade after buying the last one runs) there is nothing to sell, and
  // no advert to earn coins for it either: the offer says so before the wallet is looked at.
  CrossSceneState& s = state(engine());
  long long next = nextAfter(s.CountrySelect.levelReached);
  if (next < 1 || next > kLastOrderIndex) {
    if (offerText) offerText->text = "Every country is open";
    return;
  }
  if (peekCoins(engine()) < price) {
    static constexpr const Exit& tooFew = exitNamed("too few coins to unlock");
    leave(*this, sceneFader, tooFew);
    if (audioSource) audioSource->playOneShot(noMoney);
    return;
  }

  int& wallet = s.MenuCoins.copyAllAmountOfCoins;
  store(prefs, kWalletKey, wallet, addCoins(wallet, -price));
  s.CountrySelectCoins.updateCoins = true;
  s.MenuCoins.updateCoins = true;  // this screen's wallet shows the payment at once
  store(prefs, kLevelReachedKey, s.CountrySelect.levelReached, static_cast<int>(next));
  // Opens the country whose order index is the new progress level, as stored.
  int reached = peekLevelReached(engine());
  for (int n = 1; n <= kLastOrderIndex; ++n)
    if (reached == n) storeOpen(engine(), n);
  if (audioSource) audioSource->playOneShot(unlock);
  static constexpr const Exit& unlocked = exitNamed("a country unlocked");
  leave(*this, sceneFader, unlocked);
}

}  // namespace kr::game

#include "game/shop/MatsShop.h"

#include "game/progression/mirror.h"
#include "game/progression/wallet.h"
#include "game/screens/SceneFader.h"
#include "game/screens/navigation.h"
#include "game/shop/ShopCoins.h"
#include "game/shop/selection.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

const Item& item(int position) {
  return kItems[static_cast<size_t>(position)];
}

}  // namespace

void MatsShop::describe(TypeBuilder<MatsShop>& t) {
  t.field("sceneFader", &MatsShop::sceneFader);
  t.field("shopCoins", &MatsShop::shopCoins);
  t.field("audioSource", &MatsShop::audioSource);
  t.field("purchase", &MatsShop::purchase);
  t.field("noMoney", &MatsShop::noMoney);
  for (int i = 0; i < kItemCount; ++i) t.handler(item(i).handler, [i](MatsShop& s) { s.buy(i); });
}

int& MatsShop::costOfPosition(int position) {
  if (position < kColourCount) return state(engine()).MatsShop.colorCost[static_cast<size_t>(position)];
  return ownCosts_[static_cast<size_t>(position - kColourCount)];
}

void MatsShop::onActivate() {
  PreferenceStore& prefs = engine().prefs();
  for (int i = 0; i < kItemCount; ++i)
    load(prefs, copyFlagKey(item(i)), state(engine()).MatsShop.copyPurchased[static_cast<size_t>(i)]);
  // The colour costs first, then the object's own: the order in which the shop declares them.
  for (int i = 0; i < kItemCount; ++i) loadCost(i);
}

void MatsShop::loadCost(int position) {
  int& cost = costOfPosition(position);
  int stored = peek(engine().prefs(), costKey(item(position)), cost);
  // The shop only ever stores 0 (paid for). Any other stored value was not written by the game: a
  // negative one would pay the player for buying, so the price stays as it is.
  if (stored != 0 && stored != costOf(item(position))) {
    engine().log().write("The stored \"" + costKey(item(position)) + "\" " + std::to_string(stored) +
                         " is not a price of the shop; the item keeps the price " + std::to_string(cost) +
                         ".");
    return;
  }
  cost = stored;
}

void MatsShop::buy(int position) {
  if (position < 0 || position >= kItemCount) return;
  CrossSceneState& s = state(engine());
  PreferenceStore& prefs = engine().prefs();
  const Item& x = item(position);
  const size_t p = static_cast<size_t>(position);

  s.RewardedAdsScript.scene = engine().activeSceneName();
  int& price = costOfPosition(position);
  // The test reads the stored wallet; the charge below comes off the in-memory total.
  if (peek(prefs, kWalletKey, s.MenuCoins.copyAllAmountOfCoins) < price) {
    static constexpr const Exit& tooFew = exitNamed("too few coins to buy");
    leave(*this, sceneFader, tooFew);
    if (audioSource) audioSource->playOneShot(noMoney);
    return;
  }
  // The index goes first, so pressing an owned item selects it exactly as buying it does.
  store(prefs, categoryOf(x).indexKey, indexVariable(s, x.category), x.index);
  int& paid = s.MatsShop.copyPurchased[p];
  if (peek(prefs, copyFlagKey(x), paid) == 0) {
    store(prefs, copyFlagKey(x), paid, 1);
    int& wallet = s.MenuCoins.copyAllAmountOfCoins;
    store(prefs, kWalletKey, wallet, addCoins(wallet, -price));
    s.MenuCoins.updateCoins = true;
    store(prefs, costKey(x), price, 0);
    if (audioSource) audioSource->playOneShot(purchase);
  }
  store(prefs, ownedKey(x), s.ShopCoins.purchased[p], 1);
  store(prefs, selectedKey(x), s.ShopCoins.selected[p], 1);
  CategoryRange range = rangeOf(x.category);
  for (int i = range.first; i < range.first + range.count; ++i)
    if (i != position) store(prefs, selectedKey(item(i)), s.ShopCoins.selected[static_cast<size_t>(i)], 0);
  if (shopCoins) shopCoins->refresh(position);
}

}  // namespace kr::game

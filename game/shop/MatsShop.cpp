/*
 * Handles the shop's buy presses, from the wallet test to the charge and the label redraw. buy
 * consults the paid flags and costs that onActivate loads, so activation has to come first. A
 * press then takes one of three paths: a refusal that leaves the scene, a first purchase that
 * charges the wallet, or a plain selection of an item already paid for.
 */
#include "game/shop/MatsShop.h"

#include "game/flow/SceneFader.h"
#include "game/flow/navigation.h"
#include "game/model/advert_request.h"
#include "game/model/wallet.h"
#include "game/shop/ShopCoins.h"
#include "platform/core/engine.h"

namespace kr::game {

void MatsShop::describe(TypeBuilder<MatsShop>& t) {
  t.field("sceneFader", &MatsShop::sceneFader);
  t.field("shopCoins", &MatsShop::shopCoins);
  t.field("audioSource", &MatsShop::audioSource);
  t.field("purchase", &MatsShop::purchase);
  t.field("noMoney", &MatsShop::noMoney);
  for (int i = 0; i < kItemCount; ++i)
    t.handler(kItems[static_cast<size_t>(i)].handler, [i](MatsShop& s) { s.buy(i); });
}

void MatsShop::onActivate() {
  Looks looks(engine());
  looks.loadPaidFlags();
  looks.loadCosts(ownCosts_);
}

void MatsShop::buy(int position) {
  if (position < 0 || position >= kItemCount) return;
  Looks looks(engine());
  Wallet wallet(engine());
  AdvertRequest(engine()).setReturnScene(engine().activeSceneName());
  // The test reads the stored wallet; the charge comes off the in-memory total.
  if (!wallet.covers(looks.cost(position, ownCosts_))) {
    static constexpr const Exit& tooFew = exitNamed("too few coins to buy");
    leave(*this, sceneFader, tooFew);
    if (audioSource) audioSource->playOneShot(noMoney);
    return;
  }
  // The index goes first, so pressing an owned item selects it exactly as buying it does.
  looks.choose(position);
  if (!looks.paidFor(position)) {
    wallet.spend(looks.cost(position, ownCosts_));
    wallet.askToShow(WalletLabel::Menu);
    looks.pay(position, ownCosts_);
    if (audioSource) audioSource->playOneShot(purchase);
  }
  looks.ownAndSelect(position);
  // Must come after ownAndSelect, because refresh returns without changing a label unless the item
  // is already owned and selected.
  if (shopCoins) shopCoins->refresh(position);
}

}  // namespace kr::game

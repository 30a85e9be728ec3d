/*
 * Turns an item's catalogue position into its store key and the matching cross-scene variable,
 * then reads or writes the two together through load, peek and store. Queries such as
 * selectedIndex and paidFor only peek, so asking changes neither side. Colour costs live in the
 * cross-scene state while the other costs live in the OwnCosts array the caller passes, and costOf
 * and cost hide that split.
 */
#include "game/model/looks.h"

#include "game/model/cross_scene_state.h"
#include "game/model/mirror.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

// A position must lie in [0, kItemCount), because the table is indexed without a check.
const Item& item(int position) {
  return kItems[static_cast<size_t>(position)];
}
size_t at(int position) {
  return static_cast<size_t>(position);
}

int& indexVariable(CrossSceneState& s, Category category) {
  switch (category) {
    case Category::Colour:
      return s.PlayerColor.ColorIndex;
    case Category::Texture:
      return s.PlayerColor.TextureIndex;
    case Category::Trail:
      return s.PlayerColor.TrailIndex;
    case Category::Clothes:
      break;
  }
  return s.BoyColor.ClothesIndex;
}
const char* indexKey(Category category) {
  return kCategories[static_cast<size_t>(category)].indexKey;
}

}  // namespace

// Entry 0 is catalogue position 15, the free texture, so it starts at 0; entry 1 is Wood at 1250.
OwnCosts catalogueCosts() {
  OwnCosts a{};
  for (int i = 0; i < kOwnCostCount; ++i) a[at(i)] = costOf(kItems[at(kColourCount + i)]);
  return a;
}

void Looks::loadSelection() {
  CrossSceneState& s = state(engine_);
  for (Category c : {Category::Colour, Category::Texture, Category::Trail, Category::Clothes})
    load(engine_.prefs(), indexKey(c), indexVariable(s, c));
}

int Looks::selectedIndex(Category category) const {
  return peek(engine_.prefs(), indexKey(category), indexVariable(state(engine_), category));
}

void Looks::loadPaidFlags() {
  for (int i = 0; i < kItemCount; ++i)
    load(engine_.prefs(), copyFlagKey(item(i)), state(engine_).MatsShop.copyPurchased[at(i)]);
}

// Hands back a reference so that loadCosts and pay can change the cost wherever it is held.
// Position 9 is a cross-scene colour cost, position 17 is own[2].
int& Looks::costOf(int position, OwnCosts& own) const {
  if (position < kColourCount) return state(engine_).MatsShop.colorCost[at(position)];
  return own[at(position - kColourCount)];
}

int Looks::cost(int position, const OwnCosts& own) const {
  if (position < kColourCount) return state(engine_).MatsShop.colorCost[at(position)];
  return own[at(position - kColourCount)];
}

void Looks::loadCosts(OwnCosts& own) {
  // The colour costs first, then the object's own: the order in which the shop declares them.
  for (int i = 0; i < kItemCount; ++i) {
    int& cost = costOf(i, own);
    // Peeked rather than loaded, so a refused value never reaches the cost. For Red a stored 0 or
    // 500 is taken, while 499 is logged and skipped.
    int stored = peek(engine_.prefs(), costKey(item(i)), cost);
    // The qualified name reaches the catalogue's free function, which the member costOf would
    // otherwise hide.
    if (stored != 0 && stored != kr::game::costOf(item(i))) {
      engine_.log().write("The stored \"" + costKey(item(i)) + "\" " + std::to_string(stored) +
                          " is not a price of the shop; the item keeps the price " + std::to_string(cost) +
                          ".");
      continue;
    }
    cost = stored;
  }
}

bool Looks::paidFor(int position) const {
  return peek(engine_.prefs(), copyFlagKey(item(position)),
              state(engine_).MatsShop.copyPurchased[at(position)]) != 0;
}

void Looks::choose(int position) {
  const Item& x = item(position);
  // Stores the index within the category, not the position: Flower at position 17 stores 2 under
  // "TextureIndex".
  store(engine_.prefs(), categoryOf(x).indexKey, indexVariable(state(engine_), x.category), x.index);
}

void Looks::pay(int position, OwnCosts& own) {
  const Item& x = item(position);
  store(engine_.prefs(), copyFlagKey(x), state(engine_).MatsShop.copyPurchased[at(position)], 1);
  store(engine_.prefs(), costKey(x), costOf(position, own), 0);
}

void Looks::ownAndSelect(int position) {
  CrossSceneState& s = state(engine_);
  PreferenceStore& prefs = engine_.prefs();
  const Item& x = item(position);
  store(prefs, ownedKey(x), s.ShopCoins.purchased[at(position)], 1);
  store(prefs, selectedKey(x), s.ShopCoins.selected[at(position)], 1);
  CategoryRange range = rangeOf(x.category);
  // Clears the rest of the run so that one item per category stays selected: Flower at 17 writes 0
  // for 15, 16 and 18 to 21.
  for (int i = range.first; i < range.first + range.count; ++i)
    if (i != position) store(prefs, selectedKey(item(i)), s.ShopCoins.selected[at(i)], 0);
}

void Looks::loadOwnership() {
  auto& flags = state(engine_).ShopCoins;
  for (int i = 0; i < kItemCount; ++i) load(engine_.prefs(), ownedKey(item(i)), flags.purchased[at(i)]);
  for (int i = 0; i < kItemCount; ++i) load(engine_.prefs(), selectedKey(item(i)), flags.selected[at(i)]);
}

// Exactly 1 counts as owned, whereas paidFor accepts any value but 0.
bool Looks::owned(int position) const {
  return peek(engine_.prefs(), ownedKey(item(position)), state(engine_).ShopCoins.purchased[at(position)]) ==
         1;
}
bool Looks::selected(int position) const {
  return peek(engine_.prefs(), selectedKey(item(position)),
              state(engine_).ShopCoins.selected[at(position)]) == 1;
}

std::string Looks::keptText(int position, const std::string& fallback) const {
  return engine_.prefs().getString(labelKey(item(position)), fallback);
}
void Looks::keepText(int position, const std::string& text) {
  engine_.prefs().setString(labelKey(item(position)), text);
}

}  // namespace kr::game

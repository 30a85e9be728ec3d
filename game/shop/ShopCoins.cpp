/*
 * Keeps the shop's item labels in step with the owned and selected flags. On activation the flags
 * and the last stored texts are restored; after a press, refresh rewrites the labels of the
 * pressed item's category and stores each new text. It reads the flags but never changes them, so
 * whoever sells or selects an item must store them first.
 */
#include "game/shop/ShopCoins.h"

#include "game/progression/decimal_text.h"
#include "game/progression/mirror.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

const Item& item(int position) {
  return kItems[static_cast<size_t>(position)];
}

}  // namespace

void ShopCoins::describe(TypeBuilder<ShopCoins>& t) {
  // The labels sit in one array, so each field is bound through a getter that captures its index
  // by value.
  for (size_t i = 0; i < kItemCount; ++i)
    t.field<Label*>(labelKey(kItems[i]), [i](ShopCoins& s) -> Label*& { return s.labels_[i]; });
  for (int i = 0; i < kItemCount; ++i) t.handler(stemOf(item(i)), [i](ShopCoins& s) { s.refresh(i); });
}

void ShopCoins::onActivate() {
  PreferenceStore& prefs = engine().prefs();
  auto& flags = state(engine()).ShopCoins;
  for (int i = 0; i < kItemCount; ++i)
    load(prefs, ownedKey(item(i)), flags.purchased[static_cast<size_t>(i)]);
  for (int i = 0; i < kItemCount; ++i)
    load(prefs, selectedKey(item(i)), flags.selected[static_cast<size_t>(i)]);
  // A free item with no stored text keeps whatever the scene wrote on its label.
  for (int i = 0; i < kItemCount; ++i) {
    // Until the store holds a text, a priced item shows its price from the catalogue.
    if (Label* l = label(i))
      l->text = prefs.getString(labelKey(item(i)), isFree(item(i)) ? l->text : decimalText(costOf(item(i))));
    else
      engine().log().write("ShopCoins on \"" + object().name() + "\" has no label " + labelKey(item(i)) +
                           "; that item shows no price.");
  }
}

void ShopCoins::refresh(int position) {
  if (position < 0 || position >= kItemCount) return;
  PreferenceStore& prefs = engine().prefs();
  auto& flags = state(engine()).ShopCoins;
  const Item& pressed = item(position);
  // Both flags must be 1, so pressing an item that could not be bought changes no label. The
  // in-memory flag is the default for a key the store lacks.
  if (peek(prefs, ownedKey(pressed), flags.purchased[static_cast<size_t>(position)]) != 1) return;
  if (peek(prefs, selectedKey(pressed), flags.selected[static_cast<size_t>(position)]) != 1) return;
  show(position, selected_);
  CategoryRange range = rangeOf(pressed.category);
  for (int i = range.first; i < range.first + range.count; ++i) {
    if (i == position) continue;
    bool owned = peek(prefs, ownedKey(item(i)), flags.purchased[static_cast<size_t>(i)]) == 1;
    // With one item pressed, an owned neighbour turns from "Selected" or "Select" to "Select", and
    // an unowned one shows its catalogue price.
    show(i, owned ? select_ : decimalText(costOf(item(i))));
  }
}

void ShopCoins::show(int position, const std::string& text) {
  // The store keeps the text even where the scene lacks the label, so the next visit is right.
  if (Label* l = label(position)) l->text = text;
  engine().prefs().setString(labelKey(item(position)), text);
}

}  // namespace kr::game

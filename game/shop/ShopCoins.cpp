#include "game/shop/ShopCoins.h"

#include "game/model/decimal_text.h"
#include "game/model/looks.h"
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
  Looks looks(engine());
  looks.loadOwnership();
  for (int i = 0; i < kItemCount; ++i) {
    // Until the store holds a text, a priced item shows its price from the catalogue.
    if (Label* l = label(i))
      l->text = looks.keptText(i, isFree(item(i)) ? l->text : decimalText(costOf(item(i))));
    else
      engine().log().write("ShopCoins on \"" + object().name() + "\" has no label " + labelKey(item(i)) +
                           "; that item shows no price.");
  }
}

void ShopCoins::refresh(int position) {
  if (position < 0 || position >= kItemCount) return;
  Looks looks(engine());
  if (!looks.owned(position) || !looks.selected(position)) return;
  show(position, selected_);
  CategoryRange range = rangeOf(item(position).category);
  for (int i = range.first; i < range.first + range.count; ++i) {
    if (i == position) continue;
    show(i, looks.owned(i) ? select_ : decimalText(costOf(item(i))));
  }
}

void ShopCoins::show(int position, const std::string& text) {
  // The store keeps the text even where the scene lacks the label, so the next visit is right.
  if (Label* l = label(position)) l->text = text;
  Looks(engine()).keepText(position, text);
}

}  // namespace kr::game

/*
 * Switches the shop between its item groups, pairing groups, tabs and categories by position:
 * show(2) turns on groups[2], turns off the other groups and highlights tabs[2].
 */
#include "game/shop/ShopTabs.h"

#include "game/model/item_catalogue.h"

namespace kr::game {

void ShopTabs::describe(TypeBuilder<ShopTabs>& t) {
  t.field("groups", &ShopTabs::groups);
  t.field("tabs", &ShopTabs::tabs);
  t.field("activeColor", &ShopTabs::activeColor);
  t.field("idleColor", &ShopTabs::idleColor);
  t.field("activeTextColor", &ShopTabs::activeTextColor);
  t.field("idleTextColor", &ShopTabs::idleTextColor);
  for (int c = 0; c < static_cast<int>(kCategories.size()); ++c)
    t.handler(std::string("Show") + kCategories[static_cast<size_t>(c)].title,
              [c](ShopTabs& s) { s.show(c); });
}

void ShopTabs::onActivate() {
  show(0);
}

void ShopTabs::show(int category) {
  // A null entry is skipped but keeps its place, so later groups still match their category. A
  // number that matches no entry hides every group.
  for (size_t i = 0; i < groups.size(); ++i)
    if (groups[i]) groups[i]->setActive(static_cast<int>(i) == category);
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (!tabs[i]) continue;
    bool active = static_cast<int>(i) == category;
    tabs[i]->color = active ? activeColor : idleColor;
    tabs[i]->textColor = active ? activeTextColor : idleTextColor;
  }
}

}  // namespace kr::game

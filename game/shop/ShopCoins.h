// The shop's item labels: each shows its item's price, "Select" once the item is owned, or
// "Selected" for the chosen item of its category, and keeps that text in the store for the next visit.
#pragma once
#include <array>
#include <string>

#include "game/model/item_catalogue.h"
#include "platform/core/type_registry.h"

namespace kr::game {

class ShopCoins : public Behaviour {
 public:
  static void describe(TypeBuilder<ShopCoins>& t);

  // Restores the owned and selected flags and the label texts of the last visit.
  void onActivate() override;
  // The label refresh of the item at that catalogue position (handlers "colorWhite" ... "clothes03"):
  // once the item is owned and selected, it reads "Selected" and the rest of its category "Select"
  // or their price. Touches no other category.
  void refresh(int position);

  // The label of the item at that catalogue position (null where the scene gave none).
  Label* label(int position) const { return labels_[static_cast<size_t>(position)]; }

 private:
  void show(int position, const std::string& text);

  // One label per catalogue item, bound and reported under its item's name ("colorWhiteText").
  std::array<Label*, kItemCount> labels_{};
  const std::string selected_ = "Selected";
  const std::string select_ = "Select";
};

}  // namespace kr::game

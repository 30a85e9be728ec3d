// The looks: which item of each category is selected (the index keys "ColorIndex" ... and their
// mirrors), which items were paid for, are owned and are selected (the copy, owned and selected
// flags with their mirrors), what each still costs (the cost keys; the colours' mirrors are
// cross-scene, the other items' costs belong to each shop object) and the texts the shop's labels
// keep between visits. The only code that writes them.
#pragma once
#include <array>
#include <string>

#include "game/model/item_catalogue.h"

namespace kr {
class Engine;
}

namespace kr::game {

// The costs of the textures, trails and clothes, from the first texture on: a shop object's own.
inline constexpr int kOwnCostCount = kItemCount - kColourCount;
using OwnCosts = std::array<int, kOwnCostCount>;
// The catalogue's prices, which each new shop object starts with.
OwnCosts catalogueCosts();

class Looks {
 public:
  explicit Looks(Engine& engine) : engine_(engine) {}

  // The mirrors take the four stored index keys (the main menu, on arrival).
  void loadSelection();
  // The stored index of the category's selected item, read with its mirror as the default.
  int selectedIndex(Category category) const;

  // The shop opens: the copy flags' mirrors, then every cost, take what the store holds. A stored
  // cost the shop never writes (anything but 0, paid for, or the price) is logged and ignored: a
  // negative one would pay the player for buying.
  void loadPaidFlags();
  void loadCosts(OwnCosts& own);
  int cost(int position, const OwnCosts& own) const;
  bool paidFor(int position) const;

  // Buying or pressing an owned item, in the shop's order: its index becomes the category's
  // selection; paying marks it paid for and its cost nothing; then it is owned and selected and the
  // rest of its category is not.
  void choose(int position);
  void pay(int position, OwnCosts& own);
  void ownAndSelect(int position);

  // The shop's labels: the owned and selected flags' mirrors take the store's, the flags as
  // stored, and the text each label keeps for the next visit.
  void loadOwnership();
  bool owned(int position) const;
  bool selected(int position) const;
  std::string keptText(int position, const std::string& fallback) const;
  void keepText(int position, const std::string& text);

 private:
  int& costOf(int position, OwnCosts& own) const;
  Engine& engine_;
};

}  // namespace kr::game

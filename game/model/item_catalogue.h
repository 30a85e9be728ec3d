// The shop's item catalogue: 32 looks in four categories, in their fixed order. Every per-item key,
// variable, handler and label name is formed from this table by the rules below.
#pragma once
#include <array>
#include <string>

namespace kr::game {

enum class Category { Colour, Texture, Trail, Clothes };

struct CategoryInfo {
  Category category;
  const char* keyPrefix;  // "color": item stems start with it
  const char* indexKey;   // "ColorIndex"
  int cost;               // of every item but the free first one
  const char* title;      // the shop's tab for the category ("Colours")
};

inline constexpr std::array<CategoryInfo, 4> kCategories{{
    {Category::Colour, "color", "ColorIndex", 500, "Colours"},
    {Category::Texture, "texture", "TextureIndex", 1250, "Textures"},
    {Category::Trail, "trail", "TrailIndex", 1000, "Trails"},
    {Category::Clothes, "clothes", "ClothesIndex", 750, "Clothes"},
}};

struct Item {
  Category category;
  const char* name;     // "White", "Non", "01"
  int index;            // its index in the category (the value of the index key when selected)
  const char* handler;  // the MatsShop buy handler
};

inline constexpr int kItemCount = 32;
inline constexpr int kColourCount = 15;

inline constexpr std::array<Item, kItemCount> kItems{{
    {Category::Colour, "White", 0, "White"},
    {Category::Colour, "Grey", 1, "Grey"},
    {Category::Colour, "Black", 2, "Black"},
    {Category::Colour, "Brown", 3, "Brown"},
    {Category::Colour, "Turquaz", 4, "Turquaz"},
    {Category::Colour, "Purple", 5, "Purple"},
    {Category::Colour, "Orange", 6, "Orange"},
    {Category::Colour, "DarkBlue", 7, "DarkBlue"},
    {Category::Colour, "Yellow", 8, "Yellow"},
    {Category::Colour, "Red", 9, "Red"},
    {Category::Colour, "Pink", 10, "Pink"},
    {Category::Colour, "Lime", 11, "Lime"},
    {Category::Colour, "BrightBlue", 12, "BrightBlue"},
    {Category::Colour, "Green", 13, "Green"},
    {Category::Colour, "Blue", 14, "Blue"},
    {Category::Texture, "Non", 0, "NonTexture"},
    {Category::Texture, "Wood", 1, "Wood"},
    {Category::Texture, "Flower", 2, "Flower"},
    {Category::Texture, "BlackMarmur", 3, "BlackMarmur"},
    {Category::Texture, "Lava", 4, "Lava"},
    {Category::Texture, "Artificii", 5, "Artificii"},
    {Category::Texture, "SoccerBall", 6, "SoccerBall"},
    {Category::Trail, "Non", 0, "NonTrail"},
    {Category::Trail, "White", 1, "WhiteTrail"},
    {Category::Trail, "Black", 2, "BlackTrail"},
    {Category::Trail, "Green", 3, "GreenTrail"},
    {Category::Trail, "Blue", 4, "BlueTrail"},
    {Category::Trail, "Red", 5, "RedTrail"},
    {Category::Trail, "Orange", 6, "OrangeTrail"},
    {Category::Clothes, "01", 0, "Clothes01"},
    {Category::Clothes, "02", 1, "Clothes02"},
    {Category::Clothes, "03", 2, "Clothes03"},
}};

inline const CategoryInfo& categoryOf(const Item& item) {
  return kCategories[static_cast<size_t>(item.category)];
}
inline bool isFree(const Item& item) {
  return item.index == 0;
}
inline int costOf(const Item& item) {
  return isFree(item) ? 0 : categoryOf(item).cost;
}

// "colorWhite", "textureSoccerBall", "trailNon", "clothes02".
inline std::string stemOf(const Item& item) {
  return std::string(categoryOf(item).keyPrefix) + item.name;
}
inline std::string capitalised(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}
inline std::string copyFlagKey(const Item& item) {
  return "copy" + capitalised(stemOf(item)) + "Purchased";
}
inline std::string ownedKey(const Item& item) {
  return stemOf(item) + "Purchased";
}
inline std::string selectedKey(const Item& item) {
  return stemOf(item) + "Selected";
}
inline std::string costKey(const Item& item) {
  return stemOf(item) + "Cost";
}
// The label key, and the name of the ShopCoins label field that shows the item's price or state.
inline std::string labelKey(const Item& item) {
  return stemOf(item) + "Text";
}

// The items of a category lie together in catalogue order: positions [first, first + count).
struct CategoryRange {
  int first = 0;
  int count = 0;
  constexpr bool contains(int position) const { return position >= first && position < first + count; }
};
inline constexpr CategoryRange rangeOf(Category category) {
  CategoryRange r{-1, 0};
  for (int i = 0; i < kItemCount; ++i)
    if (kItems[static_cast<size_t>(i)].category == category) {
      if (r.first < 0) r.first = i;
      ++r.count;
    }
  return r;
}
inline constexpr int countOf(Category category) {
  return rangeOf(category).count;
}
// Each item's index is its place within its category's run, so position = first + index.
inline constexpr bool indicesFollowPositions() {
  for (int i = 0; i < kItemCount; ++i)
    if (kItems[static_cast<size_t>(i)].index != i - rangeOf(kItems[static_cast<size_t>(i)].category).first)
      return false;
  return true;
}
static_assert(indicesFollowPositions());
static_assert(countOf(Category::Colour) == kColourCount && countOf(Category::Texture) == 7 &&
              countOf(Category::Trail) == 7 && countOf(Category::Clothes) == 3);
static_assert(rangeOf(Category::Colour).first == 0, "colour costs are held by catalogue position");

}  // namespace kr::game

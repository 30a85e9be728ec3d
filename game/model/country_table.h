// The 18 countries in play order (order index 0 to 17). Each has an open flag, mirrored by a
// cross-scene variable and a store key of the same name ("reachedRussiaBool"), and a fixed order
// index variable ("reachedRussiaIndex"). The level of order index i sits at build index 13 + i.
#pragma once
#include <array>
#include <string>

namespace kr::game {

inline constexpr int kCountryCount = 18;
inline constexpr int kFirstLevelBuildIndex = 13;

inline constexpr std::array<const char*, kCountryCount> kCountries{
    "Romania", "Russia", "Germany",     "Colorado",  "Norway",  "Thailand",
    "Utah",    "Peru",   "Morocco",     "Indonesia", "Canada",  "Madagascar",
    "Hawaii",  "Japan",  "Philippines", "NewYork",   "Florida", "California"};

// The open flags are declared in this order (it differs from the play order).
inline constexpr std::array<const char*, kCountryCount> kOpenFlagOrder{
    "Romania",   "Morocco",  "Germany",     "Canada",  "Colorado", "Madagascar",
    "Norway",    "Thailand", "Russia",      "Utah",    "Hawaii",   "Peru",
    "Indonesia", "Japan",    "Philippines", "NewYork", "Florida",  "California"};

inline std::string openFlagName(const std::string& country) {
  return "reached" + country + "Bool";
}
inline std::string orderIndexName(const std::string& country) {
  return "reached" + country + "Index";
}

// The order index of a country's scene name, or -1.
inline int orderIndexOf(const std::string& country) {
  for (int i = 0; i < kCountryCount; ++i)
    if (country == kCountries[static_cast<size_t>(i)]) return i;
  return -1;
}

}  // namespace kr::game

// The selected look of each category: its index variable and key, and the safe way to turn a
// stored index into an entry of a list of looks.
#pragma once
#include <string>
#include <vector>

#include "game/progression/mirror.h"
#include "game/shop/item_catalogue.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {

// The cross-scene mirror of a category's index key ("ColorIndex" is PlayerColor.ColorIndex).
inline int& indexVariable(CrossSceneState& s, Category category) {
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

// The stored index of the category's selected item, read with its mirror as the default.
inline int selectedIndex(Engine& engine, Category category) {
  return peek(engine.prefs(), kCategories[static_cast<size_t>(category)].indexKey,
              indexVariable(state(engine), category));
}

// Entry `index` of `looks`. The shop never stores an index outside its category, but a store edited
// by hand or written by a later version might: such an index shows entry 0 and logs one line. An
// empty list has nothing to show (null, also logged).
template <class T>
const T* chooseLook(Engine& engine, const std::vector<T>& looks, int index, Category category,
                    const std::string& owner) {
  const char* key = kCategories[static_cast<size_t>(category)].indexKey;
  if (index >= 0 && static_cast<size_t>(index) < looks.size()) return &looks[static_cast<size_t>(index)];
  if (looks.empty()) {
    engine.log().write(owner + " has no looks for \"" + key + "\"; the look is left as it is.");
    return nullptr;
  }
  std::string line = "\"";
  line += key;
  line += "\" holds " + std::to_string(index) + ", outside the " + std::to_string(looks.size()) +
          " looks of " + owner + "; entry 0 is shown instead.";
  engine.log().write(line);
  return &looks.front();
}

}  // namespace kr::game

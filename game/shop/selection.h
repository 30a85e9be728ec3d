// The safe way to turn a stored index (Looks::selectedIndex) into an entry of a list of looks.
#pragma once
#include <string>
#include <vector>

#include "game/model/item_catalogue.h"
#include "game/model/looks.h"
#include "platform/core/engine.h"

namespace kr::game {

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

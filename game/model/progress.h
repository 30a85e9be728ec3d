// Progress: the progress level ("levelReached", the highest open order index), the level completed
// most recently and the highest ever completed ("index", "maxIndex"), the 18 open flags (keys and
// mirrors named "reachedRomaniaBool" ...), the fixed order-index variables, the unlock price
// (`UnlockingLevels.unlockCost`) and what the last finish line entered recorded (`EndTrigger.scene`,
// `EndTrigger.index`). The only code that writes them. Stored values are never trusted to be sane,
// so the arithmetic here cannot overflow.
#pragma once
#include <string>

#include "game/model/country_table.h"

namespace kr {
class Engine;
}

namespace kr::game {

inline constexpr const char* kLevelReachedKey = "levelReached";
inline constexpr int kLastOrderIndex = kCountryCount - 1;

class Progress {
 public:
  explicit Progress(Engine& engine) : engine_(engine) {}

  // The progress level as stored, and as the mirror holds it now.
  int levelReached() const;
  int levelReachedInMemory() const;
  // The order index after a progress level, widened: a hostile "levelReached" of INT_MAX must not
  // overflow.
  static long long nextAfter(int levelReached) { return static_cast<long long>(levelReached) + 1; }
  // The open flag of the country of that order index (0 to 17) as stored, and its key.
  int openFlag(int orderIndex) const;
  static std::string openFlagKey(int orderIndex);
  // The fixed order-index variable of the country of that order index.
  int orderIndexVariable(int orderIndex) const;
  // What opening the next country costs, and what every label that names the price shows; a price
  // below nothing is nothing.
  int unlockPrice() const;

  // The mirrors take the stored progress level; the open flags, in their declaration order.
  void loadLevelReached();
  void loadOpenFlags();
  // The finish line's mirrors take "index" and "maxIndex".
  void loadCompletion();

  // No country is left to buy after the progress level in memory.
  bool everyCountryOpen() const;
  // Buys the country after the progress level in memory: the level moves on to it and its open
  // flag is stored. The payment is the wallet's.
  void unlockNext();

  // Something entered the finish line of that level (scene name and build index), the player or not.
  void noteFinishLine(const std::string& level, int buildIndex);
  // The build index of the level whose finish line was entered last.
  int finishLineLevel() const;
  // The player crossed the finish line of the level at that build index: the level completed, the
  // highest ever completed, and the next country opened in play order, once. California ends it.
  void finish(int buildIndex);

 private:
  Engine& engine_;
};

}  // namespace kr::game

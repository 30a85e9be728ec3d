// The progress keys as the menus use them: the progress level, the wallet as stored, and the reads
// and writes of a country's open flag through its mirror. Values in the store are never trusted to
// be sane, so the arithmetic here cannot overflow.
#pragma once
#include <algorithm>
#include <string>

#include "game/progression/country_table.h"
#include "game/progression/mirror.h"
#include "game/progression/wallet.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {

inline constexpr const char* kLevelReachedKey = "levelReached";
inline constexpr int kLastOrderIndex = kCountryCount - 1;

// The wallet as stored ("coins", its mirror the in-memory coin total).
inline int peekCoins(Engine& engine) {
  return peek(engine.prefs(), kWalletKey, state(engine).MenuCoins.copyAllAmountOfCoins);
}
// The price of opening the next country with coins (`UnlockingLevels.unlockCost`): what the unlock
// charges and every label that names the price shows. A price below nothing is nothing.
inline int unlockPrice(Engine& engine) {
  return std::max(0, state(engine).UnlockingLevels.unlockCost);
}
// The progress level as stored ("levelReached").
inline int peekLevelReached(Engine& engine) {
  return peek(engine.prefs(), kLevelReachedKey, state(engine).CountrySelect.levelReached);
}

// The open flag of the country of that order index (0 to 17), and its key.
inline int& openFlagMirror(Engine& engine, int orderIndex) {
  return state(engine).CountrySelect.reachedBool[static_cast<size_t>(orderIndex)];
}
inline std::string openFlagKey(int orderIndex) {
  return openFlagName(kCountries[static_cast<size_t>(orderIndex)]);
}
inline int peekOpenFlag(Engine& engine, int orderIndex) {
  return peek(engine.prefs(), openFlagKey(orderIndex), openFlagMirror(engine, orderIndex));
}
// Opening is the only change an open flag ever sees.
inline void storeOpen(Engine& engine, int orderIndex) {
  store(engine.prefs(), openFlagKey(orderIndex), openFlagMirror(engine, orderIndex), 1);
}

// The progress level plus one, widened: a hostile "levelReached" of INT_MAX must not overflow.
inline long long nextAfter(int levelReached) {
  return static_cast<long long>(levelReached) + 1;
}

}  // namespace kr::game

/*
 * Keeps the progress values in the preference store with a mirror of each in the state shared
 * between scenes. Reads pass the mirror to peek as the fallback, the load methods bring the
 * mirrors up to date, and changes hand key and mirror to store together. Buying a country starts
 * from the level in memory, so loadLevelReached has to come first for it to agree with the store.
 * The finish line's scene and build index are held in memory only.
 */
#include "game/model/progress.h"

#include <algorithm>

#include "game/model/cross_scene_state.h"
#include "game/model/mirror.h"
#include "game/model/wallet.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

constexpr int kFirstLevel = kFirstLevelBuildIndex;  // the build index of order index 0

auto& vars(Engine& engine) {
  return state(engine).CountrySelect;
}
// Returns a reference so that load and store can write through it into the shared state. The index
// is not checked here: callers must pass 0 to 17.
int& openFlagMirror(Engine& engine, int orderIndex) {
  return vars(engine).openFlags[static_cast<size_t>(orderIndex)];
}

}  // namespace

int Progress::levelReached() const {
  return peek(engine_.prefs(), kLevelReachedKey, vars(engine_).levelReached);
}
int Progress::levelReachedInMemory() const {
  return vars(engine_).levelReached;
}

std::string Progress::openFlagKey(int orderIndex) {
  return openFlagName(kCountries[static_cast<size_t>(orderIndex)]);
}
int Progress::openFlag(int orderIndex) const {
  return peek(engine_.prefs(), openFlagKey(orderIndex), openFlagMirror(engine_, orderIndex));
}
int Progress::orderIndexVariable(int orderIndex) const {
  return vars(engine_).orderIndices[static_cast<size_t>(orderIndex)];
}
int Progress::unlockPrice() const {
  return std::max(0, state(engine_).UnlockingLevels.unlockCost);
}

void Progress::loadLevelReached() {
  load(engine_.prefs(), kLevelReachedKey, vars(engine_).levelReached);
}
void Progress::loadOpenFlags() {
  for (const char* country : kOpenFlagOrder) {
    int i = orderIndexOf(country);
    load(engine_.prefs(), openFlagKey(i), openFlagMirror(engine_, i));
  }
}
void Progress::loadCompletion() {
  load(engine_.prefs(), "index", vars(engine_).index);
  load(engine_.prefs(), "maxIndex", vars(engine_).maxIndex);
}

bool Progress::everyCountryOpen() const {
  long long next = nextAfter(vars(engine_).levelReached);
  // A level of 17 gives 18, past the last index, so nothing is left; 16 gives 17, so one country
  // remains. A level below 0 also counts as nothing to buy.
  return next < 1 || next > kLastOrderIndex;
}

void Progress::unlockNext() {
  PreferenceStore& prefs = engine_.prefs();
  long long next = nextAfter(vars(engine_).levelReached);
  // Keeps next within 1 to 17, so the narrowing to int below loses nothing.
  if (next < 1 || next > kLastOrderIndex) return;
  store(prefs, kLevelReachedKey, vars(engine_).levelReached, static_cast<int>(next));
  // Opens the country whose order index is the new progress level, as stored.
  int reached = levelReached();
  for (int n = 1; n <= kLastOrderIndex; ++n)
    if (reached == n) store(prefs, openFlagKey(n), openFlagMirror(engine_, n), 1);
}

void Progress::noteFinishLine(const std::string& level, int buildIndex) {
  state(engine_).EndTrigger.scene = level;
  state(engine_).EndTrigger.index = buildIndex;
}
int Progress::finishLineLevel() const {
  return state(engine_).EndTrigger.index;
}

void Progress::finish(int buildIndex) {
  CrossSceneState& s = state(engine_);
  PreferenceStore& prefs = engine_.prefs();
  auto& c = s.CountrySelect;
  // Turns a build index into an order index: 14 becomes 1 when the first country is at 13.
  store(prefs, "index", c.index, buildIndex - kFirstLevel);
  // Replaying an earlier country stops here: index 1 against a maxIndex of 4 moves neither the
  // maximum nor the level.
  if (peek(prefs, "index", c.index) > peek(prefs, "maxIndex", c.maxIndex)) {
    store(prefs, "maxIndex", c.maxIndex, peek(prefs, "index", c.index));
    if (peek(prefs, "maxIndex", c.maxIndex) > peek(prefs, kLevelReachedKey, c.levelReached))
      store(prefs, kLevelReachedKey, c.levelReached, c.maxIndex);
  }
  // The completion chain: finishing a country opens the one after it, once. California ends it.
  for (int i = 0; i + 1 < kCountryCount; ++i) {
    const std::string next = kCountries[static_cast<size_t>(i) + 1];
    int& openFlag = c.openFlags[static_cast<size_t>(i) + 1];
    // The scene name comes from noteFinishLine, which must run before this. The flag test keeps a
    // replay from raising the level again: finishing order index 1 at level 1 with flag 2 at 0
    // gives level 2 and sets flag 2, and the next finish skips it.
    if (s.EndTrigger.scene != kCountries[static_cast<size_t>(i)] ||
        peek(prefs, openFlagName(next), openFlag) != 0)
      continue;
    // A hand-edited store may hold the largest integer: the level stays there rather than wrap.
    store(prefs, kLevelReachedKey, c.levelReached, saturatingAdd(c.levelReached, 1));
    store(prefs, openFlagName(next), openFlag, 1);
  }
}

}  // namespace kr::game

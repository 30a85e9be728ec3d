/*
 * Reads and writes a country's best run as four separate preference entries, with the score entry
 * doubling as the sign that a record exists. It does not compare runs: keep overwrites whatever is
 * there, so the caller decides what counts as better.
 */
#include "game/model/records.h"

#include "platform/core/engine.h"

namespace kr::game {

std::string Records::key(const std::string& country, const char* part) {
  return "bestRun" + country + part;
}

std::optional<BestRun> Records::best(const std::string& country) const {
  const PreferenceStore& prefs = engine_.prefs();
  // Without a score the other parts are ignored, so a first record cut short before its last write
  // reads as none.
  if (!prefs.hasKey(key(country, "Score"))) return std::nullopt;
  BestRun run;
  run.score = prefs.getInt(key(country, "Score"), 0);
  run.coins = prefs.getInt(key(country, "Coins"), 0);
  run.stars = prefs.getInt(key(country, "Stars"), 0);
  run.ghost = prefs.getString(key(country, "Ghost"), "");
  return run;
}

void Records::keep(const std::string& country, const BestRun& run) {
  PreferenceStore& prefs = engine_.prefs();
  prefs.setInt(key(country, "Coins"), run.coins);
  prefs.setInt(key(country, "Stars"), run.stars);
  prefs.setString(key(country, "Ghost"), run.ghost);
  prefs.setInt(key(country, "Score"), run.score);  // last: its key says a record is there
}

}  // namespace kr::game

// The finish line's progress rules on a fresh store and on replays, Nevada and California
// included, and the level-complete panel moving on to the level-end screen.
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

// Puts the ball just short of a level's finish, pushes it over and reads the outcome from a state
// snapshot: stored progress, variables and sounds. The level starts from the menu, so store values
// can be set before it loads.
class FinishLine : public GameTest {
 protected:
  // Starts `level` from the menu with these store values, and rolls the ball over its finish line.
  void finish(const std::string& level, const std::string& storeSetUp = "") {
    start("Menu");
    run(storeSetUp);
    run("load " + level + "\nframes 2");
    // A failed ASSERT returns from this helper alone; the calling test carries on with its own
    // checks.
    ASSERT_EQ(sceneName(), level);
    float z = object("Finish").position().z;
    // Starting 1.5 before the finish skips the rest of the road, so the outcome does not depend on
    // steering.
    run("place Player 0 0.5 " + std::to_string(z - 1.5f) + "\npush Player 0 0 20\nframes 6");
  }
  nlohmann::ordered_json prefs() { return state()["prefs"]; }
};

TEST_F(FinishLine, FinishingRomaniaOnAFreshStoreOpensRussia) {
  finish("Romania");
  // One snapshot serves the checks below, because reading the state also empties its list of
  // sounds.
  auto s = state();
  EXPECT_EQ(s["prefs"]["index"], 0);
  EXPECT_EQ(s["prefs"]["levelReached"], 1);
  EXPECT_EQ(s["prefs"]["reachedRussiaBool"], 1);
  EXPECT_FALSE(s["prefs"].contains("maxIndex")) << "0 is not above 0";
  // The same level counts as 13 in the build list and as 0 in the stored index.
  EXPECT_EQ(s["vars"]["EndMenu.buildIndex"], 13);
  EXPECT_EQ(s["vars"]["EndTrigger.index"], 13);
  EXPECT_EQ(s["vars"]["EndMenu.scene"], "Romania");
  EXPECT_EQ(s["sounds"], nlohmann::ordered_json::array({"win"}));
  EXPECT_TRUE(object("LevelCompleteUI").activeSelf());
  // The script presses nothing here: the panel moves on by itself, and the button counter is still
  // expected to be 1.
  run("until-scene EndLevelMenu 3");
  EXPECT_EQ(state()["vars"]["RewardedAdsScript.buttonCounter"], 1);
}

// The stored index follows the level just finished, even downwards, while maxIndex and
// levelReached never drop. Peru, index 7, raises levelReached to 7 + 1 = 8 and opens Morocco;
// California, index 17, raises it to 17 and opens nothing.
TEST_F(FinishLine, ProgressRulesByCase) {
  struct Case {
    const char* what;
    const char* level;
    // Harness commands, one to a line, run in the menu before the level loads.
    const char* store;
    std::map<std::string, int> expected;  // store values after the finish
  } cases[] = {
      {"a replay lowers only the last completed",
       "Romania",
       "pref-int index 2\npref-int maxIndex 2\npref-int levelReached 3\npref-int reachedRussiaBool 1",
       {{"index", 0}, {"maxIndex", 2}, {"levelReached", 3}, {"reachedRussiaBool", 1}}},
      {"the next country bought before",
       "Romania",
       "pref-int levelReached 1\npref-int reachedRussiaBool 1",
       {{"index", 0}, {"levelReached", 1}, {"reachedRussiaBool", 1}}},
      // The chain adds to the in-memory progress level, which the main menu has loaded by then.
      {"finishing a bought country opens the one after",
       "Russia",
       "pref-int levelReached 1\npref-int reachedRussiaBool 1\nset CountrySelect.levelReached 1",
       {{"index", 1}, {"maxIndex", 1}, {"levelReached", 2}, {"reachedGermanyBool", 1}}},
      {"California opens nothing",
       "California",
       "pref-int maxIndex 5\npref-int levelReached 6",
       {{"index", 17}, {"maxIndex", 17}, {"levelReached", 17}}},
      {"Nevada raises everything to 18",
       "Nevada",
       "pref-int maxIndex 17\npref-int levelReached 17",
       {{"index", 18}, {"maxIndex", 18}, {"levelReached", 18}}},
      {"a hand-edited progress level at the integer limit stays there",
       "Romania",
       "pref-int levelReached 2147483647\nset CountrySelect.levelReached 2147483647",
       {{"index", 0}, {"levelReached", 2147483647}, {"reachedRussiaBool", 1}}},
      {"a level beyond the progress level",
       "Peru",
       "",
       {{"index", 7}, {"maxIndex", 7}, {"levelReached", 8}, {"reachedMoroccoBool", 1}}},
  };
  // Each case counts on a fresh store: Peru sets nothing and expects 8, right after a case that
  // leaves levelReached at 2147483647.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    finish(c.level, c.store);
    auto p = prefs();
    // A key missing from the store reads as null and fails the comparison; stored keys that the
    // case does not list go unchecked.
    for (auto& [key, value] : c.expected) EXPECT_EQ(p[key], value) << key;
    if (std::string(c.level) == "California" || std::string(c.level) == "Nevada") {
      int open = 0;
      // Counts keys that begin with "reached" and hold 1; levelReached does not begin that way, so
      // it stays out.
      for (auto& [key, value] : p.items()) open += key.rfind("reached", 0) == 0 && value == 1;
      EXPECT_EQ(open, 0) << "no country opened";
    }
  }
}

TEST_F(FinishLine, AfterACrashTheWinSoundsAndProgressCountsButNoPanelShows) {
  start("Menu");
  // The crash flag is set after the level has loaded, a point finish() offers no way to reach, so
  // the steps are written out here.
  run("load Romania\nframes 2\nset PlayerCollision.aux false");
  float z = object("Finish").position().z;
  run("place Player 0 0.5 " + std::to_string(z - 1.5f) + "\npush Player 0 0 20\nframes 6");
  auto s = state();
  EXPECT_EQ(s["sounds"], nlohmann::ordered_json::array({"win"}));
  EXPECT_EQ(s["prefs"]["levelReached"], 1);
  EXPECT_FALSE(object("LevelCompleteUI").activeSelf());
}

TEST_F(FinishLine, EnteringTwicePlaysTheWinOnce) {
  finish("Romania");
  // Read for its side effect: it takes the first win out of the sound list, so the next snapshot
  // holds only what the second entry plays.
  state();
  float z = object("Finish").position().z;
  run("place Player 0 0.5 " + std::to_string(z - 1.5f) + "\npush Player 0 0 20\nframes 6");
  auto s = state();
  EXPECT_EQ(s["sounds"], nlohmann::ordered_json::array());
  EXPECT_EQ(s["prefs"]["levelReached"], 1) << "progress is recorded once";
}

}  // namespace
}  // namespace kr::test

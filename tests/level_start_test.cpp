// Where the ball starts a level, for every way the screens reach it: the start flags, the
// checkpoint record and which flags are left raised for a later start.
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

using LevelStart = GameTest;

// One way of reaching the level and its outcome. The ball's place and the record are separate
// results: with no flag the ball starts at the level's start, yet the record is kept.
struct StartCase {
  const char* reachedBy;
  std::vector<const char*> flags;  // raised before the level loads
  bool atRecord;                   // else at the level's start position
  bool recordReset;                // the record became the level's start copy
  std::vector<const char*> raisedAfter;
};

// Every case checks all of these, so a flag that should have been lowered is noticed too. A name
// in raisedAfter has to appear here as well, or it is never compared.
const char* const kFlags[] = {"PlayerCheckPoint.pos",
                              "BackToLevels.PlCheckPAfterPressBack",
                              "PauseMenu.PlCheckPAfterPressBackToMenu",
                              "Replay.PlCheckPAfterPressReplay",
                              "PauseMenu.PlCheckPAfterPressRestart",
                              "RewardedAdsScript.PlCheckPAfterPressContinue"};

TEST_F(LevelStart, TheFlagsDecideWhereTheBallStarts) {
  // Where two start-over flags are up, only the one acted on is lowered: BackToLevels goes down
  // and the pause restart stays raised for a later start. In the same way a start-over leaves the
  // continue flag up.
  const StartCase cases[] = {
      {"no flag", {}, false, false, {}},
      {"death screen replay", {"PlayerCheckPoint.pos", "Replay.PlCheckPAfterPressReplay"}, false, true, {}},
      {"continue after an advert",
       {"PlayerCheckPoint.pos", "RewardedAdsScript.PlCheckPAfterPressContinue"},
       true,
       false,
       {}},
      {"pause restart", {"PauseMenu.PlCheckPAfterPressRestart"}, false, true, {}},
      {"back to the levels", {"BackToLevels.PlCheckPAfterPressBack"}, false, true, {}},
      {"two start-overs: the first acts",
       {"BackToLevels.PlCheckPAfterPressBack", "PauseMenu.PlCheckPAfterPressRestart"},
       false,
       true,
       {"PauseMenu.PlCheckPAfterPressRestart"}},
      {"start-over beats continue",
       {"PauseMenu.PlCheckPAfterPressBackToMenu", "RewardedAdsScript.PlCheckPAfterPressContinue"},
       false,
       true,
       {"RewardedAdsScript.PlCheckPAfterPressContinue"}},
      {"only the crash flag", {"PlayerCheckPoint.pos"}, true, false, {}},
  };
  // The same position is written out again in the set command below; the two must stay equal.
  const glm::vec3 record{2.0f, 0.5f, 245.0f};
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.reachedBy);
    start("Menu");
    run("set CheckPoint.reachedPoint [2, 0.5, 245]");
    for (const char* f : c.flags) run(std::string("set ") + f + " true");
    run("load Romania\nframes 2");
    ASSERT_EQ(sceneName(), "Romania");
    glm::vec3 at = object("Player").body->position();
    glm::vec3 expected = c.atRecord ? record : glm::vec3{0, 0.5f, 0};
    // Only x and z are compared, and they tell the two places apart: 2 and 245 at the record, 0
    // and 0 at the start.
    EXPECT_NEAR(at.x, expected.x, 1e-3);
    EXPECT_NEAR(at.z, expected.z, 1e-3);
    auto vars = state()["vars"];
    // Index 2 is z: a replay from the death screen turns 245 into 0, a continue leaves 245.
    EXPECT_EQ(vars["CheckPoint.reachedPoint"][2], c.recordReset ? 0.0f : record.z);
    for (const char* f : kFlags) {
      // The names are compared as strings, since equal literals need not share one address.
      bool raised = std::find_if(c.raisedAfter.begin(), c.raisedAfter.end(),
                                 [&](const char* r) { return std::string(r) == f; }) != c.raisedAfter.end();
      EXPECT_EQ(vars[f], raised) << f;
    }
  }
}

}  // namespace
}  // namespace kr::test

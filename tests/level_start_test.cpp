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

namespace kr::test {
namespace {

// Every way out of a run that crashed in Russia past its first checkpoint with 35 coins, and where
// the next level's ball starts: in Russia again and in Romania. Only a paid continue goes on from
// the checkpoint with the run's coins; every other way starts the next level at its own start with
// a tally of nothing, and leaves no continue standing.
class CrashedRunExits : public GameTest {
 protected:
  void dieInRussiaPastItsFirstCheckpoint() {
    start("Menu");
    run("pref-int levelReached 1\npref-int reachedRussiaBool 1\nads ready true\nframes 20");
    run("press MainMenu.PlayGame\nuntil-scene CountrySelect 2\nframes 20");
    run("press CountrySelect.Russia\nuntil-scene Russia 2\nframes 1");
    checkpoint_ = object("CheckPoint1").position();
    run("place Player 0 0.5 " + std::to_string(checkpoint_.z - 1.5f) + "\npush Player 0 0 20\nframes 8");
    ASSERT_EQ(state()["vars"]["CheckPoint.reachedPoint"][2], checkpoint_.z);
    run("set DeathMenuCoins.coinCopy 35\ninvoke GameManager.EndGame\nuntil-scene DeathMenu 2\nframes 20");
  }
  // Frames until a screen other than the death and advert screens has loaded and faded in.
  void settleOutsideTheDeathScreens() {
    for (int i = 0; i < 200; ++i) {
      std::string s = sceneName();
      if (s != "DeathMenu" && s != "SkippedAdContinue" && s != "FailedAdContinue") break;
      run("frames 1");
    }
    run("frames 20");
  }
  // From the menu or the country select, as a player: on to the country's level.
  void playCountry(const std::string& country) {
    if (sceneName() == "Menu") run("press MainMenu.PlayGame\nuntil-scene CountrySelect 2\nframes 20");
    ASSERT_EQ(sceneName(), "CountrySelect");
    run("press CountrySelect." + country + "\nuntil-scene " + country + " 2");
  }
  glm::vec3 checkpoint_{0.0f};
};

TEST_F(CrashedRunExits, OnlyAPaidContinueGoesOnFromTheCheckpointWithTheRunsCoins) {
  struct Way {
    const char* what;
    const char* steps;  // from the death screen
    bool continues;     // back in Russia at the checkpoint with the run's coins
    bool leavesTheRun;  // to a screen from which the player picks the next country
  } ways[] = {
      {"BackToLVLs.Back", "press BackToLVLs.Back", false, true},
      {"BackToMenu.Back", "press BackToMenu.Back", false, true},
      {"Replay", "press Replay.Replaying", false, false},
      {"Continue paid", "ads result Finished\npress Continue.continueButton", true, false},
      {"Back on SkippedAdContinue",
       "ads result Skipped\npress Continue.continueButton\nuntil-scene SkippedAdContinue 2\nframes 20\n"
       "press Back.BackButton",
       false, true},
      {"Back on FailedAdContinue",
       "ads ready false\npress Continue.continueButton\nuntil-scene FailedAdContinue 2\nframes 20\n"
       "press Back.BackButton",
       false, true},
  };
  for (const Way& w : ways)
    for (const char* country : {"Russia", "Romania"}) {
      if (!w.leavesTheRun && std::string(country) != "Russia") continue;  // they load the level died in
      SCOPED_TRACE(std::string(w.what) + ", then " + country);
      dieInRussiaPastItsFirstCheckpoint();
      run(w.steps);
      settleOutsideTheDeathScreens();
      if (w.leavesTheRun) playCountry(country);
      run("frames 2");
      ASSERT_EQ(sceneName(), country);
      glm::vec3 at = object("Player").body->position();
      glm::vec3 expected = w.continues ? checkpoint_ : glm::vec3{0, 0.5f, 0};
      EXPECT_NEAR(at.x, expected.x, 1e-3);
      EXPECT_NEAR(at.z, expected.z, 1e-3);
      auto vars = state()["vars"];
      EXPECT_EQ(vars["DeathMenuCoins.coinCopy"], w.continues ? 35 : 0);
      EXPECT_EQ(vars["PlayerCollision.aux"], true);
      EXPECT_EQ(vars["RewardedAdsScript.rewardContinue"], false) << "no screen offers the continue again";
      EXPECT_EQ(vars["CheckPoint.reachedPoint"][2], w.continues ? checkpoint_.z : 0.0f);
      // Its own first checkpoint counts again.
      glm::vec3 gate = object("CheckPoint1").position();
      if (!w.continues) {
        run("place Player 0 0.5 " + std::to_string(gate.z - 1.5f) + "\npush Player 0 0 20\nframes 8");
        EXPECT_EQ(state()["vars"]["CheckPoint.reachedPoint"][2], gate.z);
      }
    }
}

TEST_F(CrashedRunExits, ALevelStartedAfterAnotherLevelsCheckpointStartsAtItsOwnStart) {
  // Even with the crash flag or the continue flag left raised, a record set in Russia never places
  // the ball in Romania; the record becomes Romania's own start copy.
  for (const char* flag : {"PlayerCheckPoint.pos", "RewardedAdsScript.PlCheckPAfterPressContinue"}) {
    SCOPED_TRACE(flag);
    start("Menu");
    run("set CheckPoint.reachedPoint [0, 0.5, 700]\nset Run.checkpointLevel \"Russia\"");
    run(std::string("set ") + flag + " true\nload Romania\nframes 2");
    glm::vec3 at = object("Player").body->position();
    EXPECT_NEAR(at.z, 0.0f, 1e-3);
    auto vars = state()["vars"];
    EXPECT_EQ(vars["CheckPoint.reachedPoint"][2], 0.0f);
    EXPECT_EQ(vars["Run.checkpointLevel"], "Romania");
    EXPECT_EQ(vars[flag], false) << "used by this start";
  }
}

TEST_F(CrashedRunExits, ACoinTakenWhileARunIsLeftGoesToTheWalletButNotToTheNextRunsTally) {
  for (const char* exit : {"PauseMenu.Restart", "PauseMenu.Menu"}) {
    SCOPED_TRACE(exit);
    start("Menu");
    run("pref-int coins 100\nload Romania\nframes 2");
    glm::vec3 coin = object("Coin1").position();
    run(std::string("press PauseButton.Pause\nframes 1\npress ") + exit + "\nframes 1");
    run("place Player " + std::to_string(coin.x) + " 0.5 " + std::to_string(coin.z - 1.0f) +
        "\npush Player 0 0 20\nframes 4");
    auto s = state();
    EXPECT_EQ(s["prefs"]["coins"], 105) << "the coin is in the wallet";
    EXPECT_EQ(s["vars"]["DeathMenuCoins.coinCopy"], 0) << "but not in the next run's tally";
    run("frames 40");
    EXPECT_EQ(state()["vars"]["DeathMenuCoins.coinCopy"], 0);
  }
}

}  // namespace
}  // namespace kr::test

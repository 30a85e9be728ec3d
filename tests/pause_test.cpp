// The pause screen of a level: pausing twice, resuming, restarting and leaving to the menu, with
// their flags and the time scale.
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

class Pause : public GameTest {
 protected:
  void SetUp() override {
    start("Romania");
    run("frames 100");
  }  // kicked off and running
  void pause() { run("press PauseButton.Pause\nframes 1"); }
  // Asks for the state in the hierarchy, so an object under a switched-off parent counts as not
  // shown.
  bool shown(const char* name) { return object(name).activeInHierarchy(); }
};

TEST_F(Pause, PausingTwiceStaysPausedAndResumeRunsAgain) {
  pause();
  // The second press must not act as a toggle and let the run go on.
  pause();
  EXPECT_EQ(engine().time().timeScale(), 0.0f);
  EXPECT_TRUE(shown("PauseMenuUI"));
  EXPECT_TRUE(shown("PauseMenuImage"));
  EXPECT_FALSE(shown("Joystick"));
  float z = object("Player").body->position().z;
  run("frames 30");
  // Compared without a tolerance: a body that is not stepped keeps its position exactly.
  EXPECT_EQ(object("Player").body->position().z, z) << "no physics while paused";
  run("press PauseMenu.Resume\nframes 30");
  EXPECT_EQ(engine().time().timeScale(), 1.0f);
  EXPECT_FALSE(shown("PauseMenuUI"));
  EXPECT_TRUE(shown("Joystick"));
  EXPECT_EQ(state()["vars"]["PauseMenu.gameIsPaused"], false);
  // Thirty frames are half a second, about 14 units at the forward speed of 28, so 10 leaves some
  // room.
  EXPECT_GT(object("Player").body->position().z, z + 10);
}

TEST_F(Pause, RestartReloadsFromTheStartWithoutCounting) {
  // Gives the coins and the checkpoint values other than their starting ones, so that the resets
  // checked below can be seen.
  run("set DeathMenuCoins.coinCopy 15\nset CheckPoint.reachedPoint [0, 0.5, 245]");
  pause();
  run("press PauseMenu.Restart");
  auto v = state()["vars"];
  EXPECT_EQ(engine().time().timeScale(), 1.0f);
  EXPECT_EQ(v["PauseMenu.gameIsPaused"], false);
  // The flag is up from the press until the level has loaded again, where it must read false.
  EXPECT_EQ(v["PauseMenu.PlCheckPAfterPressRestart"], true);
  EXPECT_EQ(v["DeathMenuCoins.coinCopy"], 0);
  EXPECT_EQ(v["RewardedAdsScript.buttonCounter"], 0);
  EXPECT_TRUE(shown("PauseMenuUI")) << "the panel stays until the load";
  // At 60 frames a second the quarter second is 15 frames: 14 fall just short of it, and three
  // more go past it.
  run("frames 14");
  EXPECT_NE(object("Player").body->position().z, 0.0f) << "the fade-out takes a quarter second";
  run("frames 3");
  EXPECT_EQ(sceneName(), "Romania");
  EXPECT_EQ(object("Player").body->position().z, 0.0f);
  // Read again, since v still holds the values from before the load.
  v = state()["vars"];
  EXPECT_EQ(v["PauseMenu.PlCheckPAfterPressRestart"], false);
  EXPECT_EQ(v["CheckPoint.reachedPoint"][2], 0.0f);
}

// Leaving for the menu raises buttonCounter to 1, where a restart leaves it at 0. Both are checked
// before the wait for the next scene, so they show the work of the press.
TEST_F(Pause, MenuLeavesCountingOnce) {
  pause();
  run("press PauseMenu.Menu");
  auto v = state()["vars"];
  EXPECT_EQ(engine().time().timeScale(), 1.0f);
  EXPECT_EQ(v["PauseMenu.PlCheckPAfterPressBackToMenu"], true);
  EXPECT_EQ(v["RewardedAdsScript.buttonCounter"], 1);
  run("until-scene Menu 1");
}

TEST_F(Pause, LosingTheWindowPausesTheRun) {
  engine().input().focusLost = true;  // as the window host reports it for one frame
  run("frames 1");
  // Cleared by hand after its one frame; the pause must last through the next five without the
  // signal.
  engine().input().focusLost = false;
  run("frames 5");
  EXPECT_EQ(state()["vars"]["PauseMenu.gameIsPaused"], true);
  EXPECT_EQ(engine().time().timeScale(), 0.0f);
  EXPECT_TRUE(shown("PauseMenuUI"));
}

TEST_F(Pause, TapsOnTheScreenReachTheButtonUnderTheFinger) {
  run("tap 970 120\nframes 2");  // the pause button, top right
  EXPECT_TRUE(shown("PauseMenuUI"));
  run("tap 540 1700\nframes 2");  // the dimmed backdrop below the panel: swallowed
  EXPECT_TRUE(shown("PauseMenuUI"));
  // The tap is aimed at the middle of the button's own rect, so it still lands if the layout moves
  // the button, unlike the fixed points above.
  UiRect resume = object("ResumeButton").ui->rect;
  run("tap " + std::to_string(resume.x + resume.w / 2) + " " + std::to_string(resume.y + resume.h / 2) +
      "\nframes 1");
  EXPECT_FALSE(shown("PauseMenuUI"));
  EXPECT_EQ(engine().time().timeScale(), 1.0f);
}

}  // namespace
}  // namespace kr::test

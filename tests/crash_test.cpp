// Crashes in Romania through the harness: each collider tag, two obstacles in one step, a border
// after a crash, and contacts that must do nothing (the ground, a body tagged "Player").
#include "game/flow/SceneFader.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

class CrashTest : public GameTest {
 protected:
  // The fixture: a plain obstacle 3 wide and 0.9 deep at z 40 (front face at 39.55), a horse off to
  // the right, and the ball rolled by hand (the kick never comes: it is too early).
  void SetUp() override {
    start("Romania");
    run("frames 2\nplace Obstacle1 -2 0.7 40\nplace Horse1 3 1 70\nstate");
  }

  void rollIntoObstacle() { run("place Player -2 0.5 37\npush Player 0 0 20\nframes 20"); }
  nlohmann::ordered_json vars() { return state()["vars"]; }
};

struct TagCase {
  const char* tag;
  const char* clip;
};

class CrashByTag : public CrashTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(CrashByTag, PlaysItsClipAndFadesToTheDeathScreenWithTheBookkeeping) {
  object("Obstacle1").setTag(GetParam().tag);
  rollIntoObstacle();
  auto s = state();
  EXPECT_EQ(s["sounds"], nlohmann::ordered_json::array({GetParam().clip}));
  EXPECT_EQ(s["vars"]["PlayerCollision.aux"], false);
  EXPECT_EQ(s["vars"]["PlayerCheckPoint.pos"], true);
  EXPECT_EQ(s["vars"]["RewardedAdsScript.buttonCounter"], 1);
  EXPECT_EQ(s["vars"]["RewardedAdsScript.buildIndex"], 13);
  EXPECT_EQ(s["vars"]["EndMenu.buildIndex"], 13);
  EXPECT_GT(engine().takeVibration(), 0) << "a crash buzzes the phone";
  run("until-scene DeathMenu 0.5");
}

INSTANTIATE_TEST_SUITE_P(EveryCrashTag, CrashByTag,
                         ::testing::Values(TagCase{"Obstacle", "obstacle"}, TagCase{"Horse", "horse"},
                                           TagCase{"Sheep", "sheep"}, TagCase{"Lion", "lion"},
                                           TagCase{"Bird", "bird"}, TagCase{"Elephant", "elephant"},
                                           TagCase{"Penguin", "penguin"}, TagCase{"Man", "man"},
                                           TagCase{"Car", "car"}),
                         [](const auto& info) { return std::string(info.param.tag); });

TEST_F(CrashTest, TwoObstaclesInOneStepCrashOnceAndTheSecondIsSilent) {
  // A horse (0.9 wide, 2.3 deep) right beside the plain obstacle, front faces level: the ball meets
  // both at once.
  run("place Horse1 -0.05 1 40.7\nplace Player -0.5 0.5 37\npush Player 0 0 20\nframes 20");
  auto s = state();
  ASSERT_EQ(s["sounds"].size(), 1u) << s["sounds"].dump();
  EXPECT_TRUE(s["sounds"][0] == "obstacle" || s["sounds"][0] == "horse");
  EXPECT_EQ(s["vars"]["RewardedAdsScript.buttonCounter"], 1);
}

TEST_F(CrashTest, FurtherObstaclesDuringTheFadeOutAreSilentButABorderStillSounds) {
  run("place Player -2 0.5 38.8\npush Player 0 0 20\nframes 3");  // the fade-out has 12 frames to go
  ASSERT_EQ(state()["sounds"], nlohmann::ordered_json::array({"obstacle"}));
  run("place Player 3 0.5 67\npush Player 0 0 20\nframes 5");
  EXPECT_EQ(state()["sounds"], nlohmann::ordered_json::array());
  run("place Player -5.2 0.5 20\npush Player -10 0 0\nframes 5");
  auto s = state();
  EXPECT_EQ(s["sounds"], nlohmann::ordered_json::array({"border"}));
  EXPECT_EQ(s["vars"]["RewardedAdsScript.buttonCounter"], 1);
  run("until-scene DeathMenu 0.5");
}

TEST_F(CrashTest, ABorderOnlySounds) {
  run("place Player -5.2 0.5 20\npush Player -10 0 0\nframes 30");
  auto s = state();
  EXPECT_EQ(s["sounds"], nlohmann::ordered_json::array({"border"}));
  EXPECT_EQ(s["vars"]["PlayerCollision.aux"], true);
  EXPECT_EQ(sceneName(), "Romania");
}

TEST_F(CrashTest, TheGroundAndABodyTaggedPlayerDoNothing) {
  object("Obstacle1").setTag("Player");
  rollIntoObstacle();  // the ball has touched the ground since the first step, and now the obstacle
  run("frames 30");
  auto s = state();
  EXPECT_EQ(s["sounds"], nlohmann::ordered_json::array());
  EXPECT_EQ(s["vars"]["PlayerCollision.aux"], true);
  EXPECT_EQ(s["vars"]["RewardedAdsScript.buttonCounter"], 0);
  EXPECT_EQ(sceneName(), "Romania");
}

TEST_F(CrashTest, PendingSoundsAllPlayInOneCallWinFirst) {
  run("set PlayerCollision.playCoinPickUp true\nset PlayerCollision.playWin true\ninvoke "
      "PlayerCollision.Play");
  auto s = state();
  EXPECT_EQ(s["sounds"], nlohmann::ordered_json::array({"win", "coinPickUp"}));
  EXPECT_EQ(s["vars"]["PlayerCollision.playWin"], false);
  EXPECT_EQ(s["vars"]["PlayerCollision.playCoinPickUp"], false);
  run("invoke PlayerCollision.Play");
  EXPECT_EQ(state()["sounds"], nlohmann::ordered_json::array());
}

TEST_F(CrashTest, ACrashAtTheTopOfTheCounterStaysThereAndItsFadeStepsOnTheFramesDelta) {
  run("frames 20");  // past the fade-in, which writes the same image
  run("set RewardedAdsScript.buttonCounter 2147483647\nplace Player -2 0.5 37\npush Player 0 0 20");
  for (int i = 0; i < 30 && vars()["PlayerCollision.aux"] == true; ++i) run("frames 1");
  ASSERT_EQ(vars()["PlayerCollision.aux"], false);
  EXPECT_EQ(vars()["RewardedAdsScript.buttonCounter"], 2147483647);
  // The fade-out began inside a physics step; its first step moved by the frame's delta (1/60 s),
  // not by the step's 0.02 s.
  float expected = object("SceneFader").find<game::SceneFader>()->curve.evaluate(4.0f / 60.0f);
  EXPECT_FLOAT_EQ(faderAlpha(), expected);
}

}  // namespace
}  // namespace kr::test

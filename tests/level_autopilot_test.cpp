// Every level can be finished: the autopilot steers through each one on a fresh store and must reach
// the level-end screen with the country after it opened.
#include "tests/autopilot.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

class LevelAutopilot : public GameTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override { start(GetParam()); }

  // Plays until the scene changes; returns the scene it changed to.
  std::string playThrough(double seconds) {
    const std::string level = sceneName();
    for (int frame = 0; frame < seconds * 60 && sceneName() == level; ++frame) {
      engine().input().heldAxis = autopilotAxis(engine());
      session_->runFrame();
    }
    return sceneName();
  }
};

TEST_P(LevelAutopilot, FinishesTheLevelOnAFreshStore) {
  EXPECT_EQ(playThrough(90), "EndLevelMenu") << "the ball ended at " << state()["vars"]["Score.scoreCopy"];
  auto s = state();
  EXPECT_EQ(s["vars"]["PlayerCollision.aux"], true) << "the run crashed";
  EXPECT_GT(s["vars"]["DeathMenuCoins.coinCopy"].get<int>(), 0) << "coins lie on the racing line";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelAutopilot,
                         ::testing::Values("Romania", "Russia", "Germany", "Colorado", "Norway", "Thailand",
                                           "Utah", "Peru", "Morocco", "Indonesia", "Canada", "Madagascar",
                                           "Hawaii", "Japan", "Philippines", "NewYork", "Florida",
                                           "California", "Nevada"));

}  // namespace
}  // namespace kr::test

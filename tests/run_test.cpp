// The run in Romania through the harness: motion rules, game over, level completion, coins and the
// score label.
#include <glm/gtc/quaternion.hpp>

#include "game/run/GameManager.h"
#include "game/run/PlayerMovement.h"
#include "platform/core/animator.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

class RunTest : public GameTest {
 protected:
  // Every test starts on a freshly loaded scene that has already run one frame, so that frame
  // counts towards any timing below.
  void SetUp() override {
    start("Romania");
    run("frames 1");
  }
  // Looked up on each call, so it stays right after a test calls start() again. The result is
  // dereferenced unchecked: the scene must have a Player with this component.
  game::PlayerMovement& movement() { return *object("Player").find<game::PlayerMovement>(); }
  glm::vec3 velocity() { return object("Player").body->velocity(); }
  // Returns a copy, so a value kept in a local does not follow later commands; call it again after
  // each run().
  nlohmann::ordered_json vars() { return state()["vars"]; }
};

TEST_F(RunTest, EachStepReplacesTheVelocityWithForwardSpeedAndJoystickSpeed) {
  struct Case {
    float axis;
    float sideways;
  } cases[] = {{0, 0}, {1, 15}, {-1, -15}, {0.5f, 7.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    engine().input().heldAxis = c.axis;
    // Each component differs from the expected result, so one left over would show: with axis 1,
    // (40, 9, -3) must become (15, 0, 28).
    object("Player").body->setVelocity({40, 9, -3});  // a knock from a contact
    engine().time().setInPhysicsStep(true);           // as the engine calls it: the delta is the step
    movement().fixedUpdate();
    movement().fixedUpdate();  // twice: sideways speed must not add up
    engine().time().setInPhysicsStep(false);
    EXPECT_NEAR(velocity().x, c.sideways, 1e-4);
    EXPECT_EQ(velocity().y, 0.0f);
    EXPECT_EQ(velocity().z, 28.0f);
  }
}

TEST_F(RunTest, BeforeTheKickTheBallStandsStill) {
  // With SetUp's frame this makes 61 frames, about 1.02 s at 60 a second; the next 20 reach 1.35
  // s, past the kick.
  run("frames 60");  // the kick comes at 1.2 s
  EXPECT_NEAR(object("Player").body->position().z, 0.0f, 1e-3);
  run("frames 20");
  EXPECT_GT(object("Player").body->position().z, 1.0f);
  EXPECT_EQ(state()["sounds"], nlohmann::ordered_json::array({"hitBall"}));
}

// The kick: the boy stands behind the ball, draws his leg back, and his foot meets the ball on the
// frame the run starts (1.2 s in, as it always was); then the ball leaves the foot behind.
TEST_F(RunTest, TheBoyWindsUpBehindTheBallAndHisFootMeetsItOnTheFrameTheRunStarts) {
  const glm::vec3 ball = object("Player").body->position(), boy = object("Boy").position();
  EXPECT_LT(boy.z, ball.z - 0.6f) << "behind the ball, seen from the camera";
  EXPECT_LT(std::abs(boy.x - ball.x), 0.5f) << "not beside it";
  Object& leg = object("BoyLeg");
  // The offset is in the leg's own space, so it is turned by the leg's current rotation before the
  // position is added. Each call reads the pose afresh.
  auto foot = [&] { return leg.position() + leg.transform.rotation * glm::vec3(0, -0.691f, 0.036f); };
  float drawnBack = 0.0f;
  // The cap of 200 frames, about 3.3 s, ends the loop if the run never starts; the time check
  // below then fails instead of the test hanging.
  for (int frame = 0; !movement().enabled() && frame < 200; ++frame) {
    drawnBack = std::max(drawnBack, glm::degrees(glm::pitch(leg.transform.rotation)));
    run("frames 1");
  }
  const float kicked = leg.find<Animator>()->time();
  // The window is one frame wide, 1.2 to about 1.217 s; the 1e-4 allows for rounding in the summed
  // time.
  EXPECT_TRUE(kicked >= 1.2f - 1e-4f && kicked < 1.2f + 1.0f / 60.0f)
      << "the run starts 1.2 s in, not " << kicked;
  EXPECT_GT(drawnBack, 45.0f) << "a wind-up you can see";
  EXPECT_NEAR(glm::distance(foot(), object("Player").body->position()), 0.5f, 0.08f)
      << "the foot is at the ball's skin when the run starts";
  run("frames 6");
  EXPECT_GT(glm::distance(foot(), object("Player").body->position()), 0.8f) << "and the ball has left it";
}

TEST_F(RunTest, GameOverComesBelowMinusOneNotAtIt) {
  // The kick has not come yet, so movement is switched on by hand. Calling fixedUpdate directly
  // tests the height as placed, with no frames run in between to let the ball fall further.
  movement().setEnabled(true);
  run("place Player 30 -1 0");  // off the course, falling freely
  movement().fixedUpdate();
  EXPECT_EQ(vars()["RewardedAdsScript.buttonCounter"], 0);
  run("place Player 30 -1.001 0");
  movement().fixedUpdate();
  auto v = vars();
  EXPECT_EQ(v["RewardedAdsScript.buttonCounter"], 1);
  EXPECT_EQ(v["PlayerCheckPoint.pos"], true);
  EXPECT_EQ(v["EndMenu.buildIndex"], 13);
  EXPECT_EQ(v["PlayerCollision.aux"], true) << "a fall is not a crash";
}

TEST_F(RunTest, SeveralGameOversFadeOnceAndCountOnce) {
  // Two calls fall in the same frame and the third comes three frames later, so a repeat must be
  // ignored both at once and while the fade is under way.
  run("invoke GameManager.EndGame\ninvoke GameManager.EndGame\nframes 3\ninvoke GameManager.EndGame");
  EXPECT_EQ(vars()["RewardedAdsScript.buttonCounter"], 1);
  run("until-scene DeathMenu 1");
}

TEST_F(RunTest, LevelCompleteShowsAfterAFallButNotAfterACrash) {
  run("invoke GameManager.EndGame\ninvoke GameManager.CompleteLevel");
  EXPECT_TRUE(object("LevelCompleteUI").activeSelf());
  // Starts afresh because the first half left the panel active, which would hide the result of the
  // second.
  start("Romania");
  run("frames 1\nset PlayerCollision.aux false\ninvoke GameManager.CompleteLevel\nframes 2");
  EXPECT_FALSE(object("LevelCompleteUI").activeSelf());
}

TEST_F(RunTest, CoinsFillTheWalletAndTheTallyAndTheLabelShowsTheWallet) {
  EXPECT_EQ(state()["labels"]["PlayingCoins.coinText"], "0");
  glm::vec3 coin = object("Coin1").position();
  // A second coin moved onto the first: both are entered in the same step.
  object("Coin2").setPosition(coin);
  // At speed 20, six frames cover 2 units, which carries the ball from 1.2 before the coin to 0.8
  // past it. This happens before the kick, while movement is still disabled and cannot replace the
  // pushed velocity.
  run("place Player " + std::to_string(coin.x) + " 0.5 " + std::to_string(coin.z - 1.2f) +
      "\npush Player 0 0 20\nframes 6");
  auto s = state();
  // Two coins give 10, so each is worth 5; 5 here would mean that one of the overlapping coins was
  // missed.
  EXPECT_EQ(s["prefs"]["coins"], 10);
  EXPECT_EQ(s["vars"]["MenuCoins.copyAllAmountOfCoins"], 10);
  EXPECT_EQ(s["vars"]["DeathMenuCoins.coinCopy"], 10);
  EXPECT_EQ(s["labels"]["PlayingCoins.coinText"], "10");
  EXPECT_EQ(s["sounds"], nlohmann::ordered_json::array({"coinPickUp", "coinPickUp"}));
  EXPECT_EQ(engine().scene()->find("Coin1"), nullptr) << "a picked-up coin is gone";
}

TEST_F(RunTest, ACoinEnteredByABodyNotTaggedPlayerStays) {
  object("Player").setTag("Stray");
  glm::vec3 coin = object("Coin1").position();
  run("place Player " + std::to_string(coin.x) + " 0.5 " + std::to_string(coin.z - 1.2f) +
      "\npush Player 0 0 20\nframes 6");
  EXPECT_NE(engine().scene()->find("Coin1"), nullptr);
  EXPECT_EQ(vars()["DeathMenuCoins.coinCopy"], 0);
}

TEST_F(RunTest, TheScoreLabelStepsByTenAndTheScoreIsWholeUnitsTowardZero) {
  // The order of the cases matters, since the label keeps its last text until the whole score is a
  // multiple of ten: 37.9 scores 37 and still shows the "10" of the case before, not "30". For
  // -0.5, rounding down would give -1, while cutting towards zero gives 0.
  struct Case {
    float z;
    int score;
    const char* label;
  } cases[] = {{9.99f, 9, "0"}, {10.0f, 10, "10"}, {37.9f, 37, "10"}, {-0.5f, 0, "0"}, {40.2f, 40, "40"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    object("Player").body->setPosition({0, 0.5f, c.z});
    run("frames 1");
    auto s = state();
    EXPECT_EQ(s["vars"]["Score.scoreCopy"], c.score);
    EXPECT_EQ(s["labels"]["Score.scoreText"], c.label);
  }
}

TEST_F(RunTest, CheckpointsRecordOnlyTheFurthestGatePassed) {
  glm::vec3 gate2 = object("CheckPoint2").position();
  glm::vec3 gate1 = object("CheckPoint1").position();
  auto pass = [&](glm::vec3 gate) {
    // Eight frames at speed 20 cover about 2.67 units, from 1.5 before the gate to over 1 past it.
    // All three passes end before the kick.
    run("place Player 0 0.5 " + std::to_string(gate.z - 1.5f) + "\npush Player 0 0 20\nframes 8");
  };
  pass(gate2);
  // Index 2 is z, and the exact match means the record holds the gate's own z, not the ball's.
  EXPECT_EQ(vars()["CheckPoint.reachedPoint"][2], gate2.z);
  pass(gate1);  // out of order: behind the record
  EXPECT_EQ(vars()["CheckPoint.reachedPoint"][2], gate2.z);
  // Changed last, because the tag stays changed for the rest of the test and the earlier passes
  // need the original one.
  object("Player").setTag("Stray");
  pass(object("CheckPoint3").position());
  EXPECT_EQ(vars()["CheckPoint.reachedPoint"][2], gate2.z);
}

}  // namespace
}  // namespace kr::test

// The steering controls and what the engine does for them: the on-screen joystick's axis (dead
// zone, snap, one finger at a time), keys and the harness's held axis, and drawing the ball
// between physics steps.
#include "game/model/mirror.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/sqlite_store.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

TEST(JoystickAxis, DeadZoneScalingAndSnap) {
  struct Case {
    float thumbX;
    bool snap;
    float axis;
  } cases[] = {{0.0f, false, 0.0f}, {0.05f, false, 0.0f},  {-0.09f, false, 0.0f},
               {1.0f, false, 1.0f}, {-1.0f, false, -1.0f}, {0.55f, false, 0.5f},
               {0.3f, true, 1.0f},  {-0.3f, true, -1.0f},  {0.05f, true, 0.0f}};
  for (const Case& c : cases) {
    Joystick j;
    j.deadZone = 0.1f;
    j.snapX = c.snap;
    j.thumb = {c.thumbX, 0.7f};
    EXPECT_NEAR(j.touchAxis(), c.axis, 1e-5) << c.thumbX << (c.snap ? " snapped" : "");
  }
}

TEST(MirrorRule, LoadPeekAndStore) {
  MemoryPreferenceStore prefs;
  int mirror = 7;
  game::load(prefs, "coins", mirror);
  EXPECT_EQ(mirror, 7) << "an absent key leaves the mirror";
  EXPECT_EQ(game::peek(prefs, "coins", mirror), 7);
  prefs.setInt("coins", 40);
  EXPECT_EQ(game::peek(prefs, "coins", mirror), 40);
  EXPECT_EQ(mirror, 7) << "a peek never assigns";
  game::load(prefs, "coins", mirror);
  EXPECT_EQ(mirror, 40);
  game::store(prefs, "coins", mirror, 45);
  EXPECT_EQ(mirror, 45);
  EXPECT_EQ(prefs.getInt("coins", 0), 45);
}

class Controls : public GameTest {
 protected:
  void SetUp() override {
    start("Romania");
    run("frames 90");
  }  // kicked off and rolling
  float sideways() { return object("Player").body->velocity().x; }
  UiRect ring() { return object("Joystick").ui->rect; }
};

TEST_F(Controls, DraggingTheThumbSteersAndLettingGoStops) {
  UiRect r = ring();
  float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
  session_->queuePointer({PointerEvent::Type::Down, 3, cx, cy});
  session_->queuePointer({PointerEvent::Type::Move, 3, cx + r.w / 2, cy});
  run("frames 3");
  EXPECT_GT(sideways(), 10.0f);
  // A second finger tapping elsewhere does not take the joystick from the first.
  session_->queuePointer({PointerEvent::Type::Down, 4, 540, 300});
  session_->queuePointer({PointerEvent::Type::Up, 4, 540, 300});
  run("frames 2");
  EXPECT_GT(sideways(), 10.0f);
  session_->queuePointer({PointerEvent::Type::Up, 3, cx + r.w / 2, cy});
  run("frames 3");  // the release is routed after this frame's steps; a 1/60 s frame may hold no step
  EXPECT_NEAR(sideways(), 0.0f, 0.5f) << "sideways speed stops with the release";
}

TEST_F(Controls, KeysSteerWhenNoFingerHoldsTheJoystick) {
  run("key Left down\nframes 2");
  EXPECT_LT(sideways(), -10.0f);
  run("key Left up\nframes 3");
  EXPECT_NEAR(sideways(), 0.0f, 0.5f);
}

TEST_F(Controls, TheBallIsDrawnBetweenItsLastTwoSteps) {
  run("dt 0.01");  // half a step a frame: every other frame has no physics step
  for (int i = 0; i < 4; ++i) {
    run("frames 1");
    Object& ball = object("Player");
    float drawn = ball.position().z;
    float previous = engine().physics().previousPosition(ball.body->id()).z;
    float current = ball.body->position().z;
    EXPECT_GE(drawn, previous - 1e-4f);
    EXPECT_LE(drawn, current + 1e-4f);
    EXPECT_NEAR(drawn, previous + (current - previous) * engine().interpolation(), 1e-3f);
  }
}

TEST_F(Controls, AFrameFarBehindRunsAtMostEightStepsAndDropsTheRest) {
  float z = object("Player").body->position().z;
  run("dt 1\nframes 1");
  float moved = object("Player").body->position().z - z;
  EXPECT_NEAR(moved, 8 * 0.02f * 28.0f, 0.5f);
}

TEST_F(Controls, AFrameCommitsTheStoreBeforeItEnds) {
  glm::vec3 coin = object("Coin1").position();
  run("place Player " + std::to_string(coin.x) + " 0.5 " + std::to_string(coin.z - 1.0f) + "\nframes 4");
  ASSERT_EQ(state()["prefs"]["coins"], 5);
  // Another connection sees the wallet on disk: nothing waits for a later flush.
  DebugLog log;
  log.setEcho(false);
  auto other = SqlitePreferenceStore::open(folder_ + "/prefs.db", log);
  EXPECT_EQ(other->getInt("coins", -1), 5);
}

}  // namespace
}  // namespace kr::test

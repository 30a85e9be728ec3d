// The moving cast: a walker's path follows the physics steps the level has run, so it is the same
// at any frame rate and holds still through a pause; and the finish's run-out keeps the ball on the
// road until the level-end screen.
#include "game/run/PathMovement.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

class MovingCast : public GameTest {
 protected:
  // The first car of Nevada's traffic: crossing the road, coming round again off it.
  Object& car() {
    for (auto& o : engine().scene()->objects())
      if (o->tag() == "Car" && o->find<game::PathMovement>()) return *o;
    ADD_FAILURE() << "Nevada has no moving car";
    return *engine().scene()->objects().front();
  }
  glm::vec3 carAfter(const std::string& script) {
    start("Nevada");
    run(script);
    return car().body->position();
  }
};

TEST_F(MovingCast, AWalkersPathIsTheSameAtAnyFrameRateAndAPauseHoldsIt) {
  // Two seconds of game time at 60, 30 and 144 frames a second, and with a pause in the middle.
  const glm::vec3 at60 = carAfter("frames 120");
  EXPECT_EQ(carAfter("dt 0.0333333333\nframes 60"), at60);
  EXPECT_EQ(carAfter("dt 0.0069444444\nframes 288"), at60);
  start("Nevada");
  run("frames 60\npress PauseButton.Pause\nframes 1");
  const glm::vec3 paused = car().body->position();
  run("frames 90");
  EXPECT_EQ(car().body->position(), paused) << "a pause holds the cast";
  run("press PauseMenu.Resume\nframes 60");
  EXPECT_EQ(car().body->position(), at60);
  start("Nevada");
  EXPECT_GT(glm::distance(carAfter("frames 1"), at60), 5.0f) << "the car drives";
}

TEST_F(MovingCast, TheBallRollsOnTheRoadPastTheFinishUntilTheLevelEndScreen) {
  for (const char* level : {"Romania", "Nevada"}) {
    start(level);
    const float finish = object("Finish").position().z;
    run("frames 2\ninvoke Leg.EnablePlayerMovement\nplace Player 0 0.5 " + std::to_string(finish - 3));
    float lowest = 1.0f;
    for (int frame = 0; frame < 600 && sceneName() == level; ++frame) {
      session_->runFrame();
      if (sceneName() == level) lowest = std::min(lowest, object("Player").body->position().y);
    }
    EXPECT_EQ(sceneName(), "EndLevelMenu") << level;
    EXPECT_GT(lowest, 0.45f) << level << ": the ball left the road before the level-end screen";
  }
}

}  // namespace
}  // namespace kr::test

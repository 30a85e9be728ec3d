// The moving cast: a walker's path follows the physics steps the level has run, so it is the same
// at any frame rate and holds still through a pause; a walker faces the way each leg of its path
// runs; and the finish's run-out keeps the ball on the road until the level-end screen.
#include <array>
#include <set>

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

TEST_F(MovingCast, AWalkerFacesAlongEachLegOfItsPath) {
  // Florida has both kinds: cars out and back across the road, and birds that swoop and climb.
  start("Florida");
  const auto facing = [](const glm::quat& q) { return q * glm::vec3(0, 0, -1); };
  const auto alongLeg = [](glm::vec3 leg) { return glm::normalize(glm::vec3(leg.x, 0, leg.z)); };
  const double step = Time::kPhysicsStep;
  int there = 0, twoLegs = 0;
  for (auto& o : engine().scene()->objects()) {
    const auto* walker = o->find<game::PathMovement>();
    if (!walker || !walker->turn || walker->points.empty()) continue;
    const std::vector<glm::vec3>& points = walker->points;
    if (points.size() == 1 && !walker->wrap) {
      // Out and back along one leg: one heading each way, at every step of a period.
      std::set<std::array<float, 4>> headings;
      for (double t = 0; t < walker->period; t += step) {
        const glm::quat q = walker->rotationAt(t);
        headings.insert({q.x, q.y, q.z, q.w});
        EXPECT_NEAR(std::abs(glm::dot(facing(q), alongLeg(points[0]))), 1.0f, 1e-6f) << o->name();
      }
      EXPECT_EQ(headings.size(), 2u) << o->name() << " turns only at the ends of its leg";
      ++there;
    } else if (points.size() == 2 && walker->wrap) {
      // Down and up again: in the middle of each leg it faces along that leg.
      const float first = glm::length(points[0]), total = first + glm::distance(points[0], points[1]);
      const auto at = [&](float share) {
        double t = (share - walker->phase) * walker->period;
        return walker->rotationAt(t < 0 ? t + walker->period : t);
      };
      EXPECT_NEAR(glm::dot(facing(at(0.5f * first / total)), alongLeg(points[0])), 1.0f, 1e-6f) << o->name();
      EXPECT_NEAR(
          glm::dot(facing(at((first + 0.5f * (total - first)) / total)), alongLeg(points[1] - points[0])),
          1.0f, 1e-6f)
          << o->name();
      ++twoLegs;
    }
  }
  EXPECT_GT(there, 0) << "Florida has walkers that go out and back";
  EXPECT_GT(twoLegs, 0) << "and walkers on two legs";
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

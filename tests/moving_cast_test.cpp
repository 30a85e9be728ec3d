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
  // The first car of Nevada's traffic: crossing the road from wall to wall and back.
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
  EXPECT_GT(glm::distance(carAfter("frames 1"), at60), 1.0f) << "the car drives";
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

// Nothing that walks or drives passes through a wall: over five seconds of a level with traffic and
// a herd, no walker's collider is ever in a wall, and each car that meets one turns back there.
TEST_F(MovingCast, ACrossingCarThatMeetsAWallTurnsBack) {
  start("Nevada");
  run("frames 1");
  PhysicsWorld& world = engine().physics();
  std::vector<Object*> walkers, walls;
  for (auto& o : engine().scene()->objects()) {
    if (o->find<game::PathMovement>() && o->body) walkers.push_back(o.get());
    if (o->tag() == "Border" && o->body) walls.push_back(o.get());
  }
  ASSERT_GT(walkers.size(), 10u);
  ASSERT_GT(walls.size(), 1u);
  std::vector<glm::vec3> lastMove(walkers.size(), glm::vec3(0.0f));
  std::vector<int> turns(walkers.size(), 0);
  for (int frame = 0; frame < 300; ++frame) {
    run("place Player 0 0.5 5\nframes 1");  // the ball held at the start, clear of everything
    ASSERT_EQ(sceneName(), "Nevada");
    for (size_t i = 0; i < walkers.size(); ++i) {
      glm::vec3 lo, hi;
      walkers[i]->body->bounds(lo, hi);
      for (const Object* w : walls) {
        glm::vec3 wlo, whi;
        w->body->bounds(wlo, whi);
        // Bullet's boxes have a margin round them; a walker turns a hair short of the wall.
        const glm::vec3 in = glm::min(hi, whi) - glm::max(lo, wlo);
        ASSERT_FALSE(in.x > 0.1f && in.y > 0.1f && in.z > 0.1f)
            << walkers[i]->name() << " is in " << w->name() << " at frame " << frame;
      }
      const glm::vec3 move =
          world.position(walkers[i]->body->id()) - world.previousPosition(walkers[i]->body->id());
      if (glm::dot(move, lastMove[i]) < 0) ++turns[i];
      if (glm::length(move) > 1e-4f) lastMove[i] = move;
    }
  }
  int cars = 0;
  for (size_t i = 0; i < walkers.size(); ++i) {
    if (walkers[i]->tag() != "Car") continue;
    ++cars;
    EXPECT_GE(turns[i], 2) << walkers[i]->name() << " turns back at the walls";
  }
  EXPECT_GT(cars, 4);
}

// A walker the ball runs into stops where it is and staggers back from the blow (its drawn mesh is
// knocked away from the ball), and does not drive on through the ball, while the crash fades out
// to the death screen; the rest of the cast walks on.
TEST_F(MovingCast, AWalkerTheBallRunsIntoStopsAndStaggers) {
  start("Nevada");
  run("frames 2");
  Object& hit = car();
  Object* other = nullptr;
  for (auto& o : engine().scene()->objects())
    if (o.get() != &hit && o->body && o->find<game::PathMovement>()) other = o.get();
  ASSERT_NE(other, nullptr);
  // Head on: the ball a little ahead of the car, rolled back at it.
  const glm::vec3 at = hit.body->position();
  const glm::vec3 ahead = hit.body->rotation() * glm::vec3(0, 0, -1);
  const glm::vec3 ball = at + ahead * 3.2f;
  const glm::vec3 push = -ahead * 20.0f;
  const glm::vec3 rest = hit.mesh->offset;
  run("place Player " + std::to_string(ball.x) + " " + std::to_string(at.y) + " " + std::to_string(ball.z) +
      "\npush Player " + std::to_string(push.x) + " 0 " + std::to_string(push.z) + "\nframes 4");
  const auto* walker = hit.find<game::PathMovement>();
  ASSERT_TRUE(walker->knocked()) << "the ball met the car";
  run("frames 1");
  const glm::vec3 stoppedAt = hit.body->position();
  const glm::vec3 otherBefore = other->body->position();
  const glm::vec3 knocked = hit.transform.rotation * (hit.mesh->offset - rest);
  EXPECT_GT(glm::dot(knocked, -ahead), 0.1f) << "knocked away from the ball, which came from ahead";
  int frames = 0;
  for (; frames < 60 && sceneName() == "Nevada"; ++frames) {
    ASSERT_EQ(hit.body->position(), stoppedAt) << "it stays stopped, frame " << frames;
    ASSERT_LT(glm::distance(hit.transform.position, stoppedAt), 1e-5f) << "drawn there too, frame " << frames;
    if (frames == 8) {
      EXPECT_GT(glm::distance(other->body->position(), otherBefore), 0.1f) << "the rest walk on";
    }
    run("frames 1");
  }
  EXPECT_GT(frames, 8) << "the crash fades out over several frames";
  EXPECT_EQ(sceneName(), "DeathMenu");
}

}  // namespace
}  // namespace kr::test

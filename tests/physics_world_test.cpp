// PhysicsWorld: contact events once per pair, CCD against thin obstacles, triggers that do not push,
// stable event order, removal, previous pose, bit-for-bit determinism, and the window: bodies far
// from the ball wait outside Bullet and meet it, once near, as bodies Bullet always saw.
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kr {
namespace {

constexpr float kDt = 0.02f;
constexpr float kSpeed = 28.0f;  // the game's forward speed

// Distinct addresses to hand out as each body's `user`, so events can be told apart.
struct Tag {
  const char* name;
};

BodyDesc groundDesc(Tag* tag) {
  BodyDesc d;
  d.halfExtents = {10.0f, 0.5f, 100.0f};
  d.position = {0.0f, -0.5f, 90.0f};  // top face at y = 0, from z = -10 to 190
  d.user = tag;
  return d;
}

BodyDesc boxDesc(glm::vec3 position, glm::vec3 halfExtents, Tag* tag, bool trigger = false) {
  BodyDesc d;
  d.position = position;
  d.halfExtents = halfExtents;
  d.trigger = trigger;
  d.user = tag;
  return d;
}

BodyDesc ballDesc(float radius, glm::vec3 position, Tag* tag, bool continuous = true) {
  BodyDesc d;
  d.kind = BodyKind::Dynamic;
  d.shape = ShapeKind::Sphere;
  d.radius = radius;
  d.position = position;
  d.continuous = continuous;
  d.user = tag;
  return d;
}

int countWith(const std::vector<PairEvent>& events, const void* user) {
  int n = 0;
  for (const PairEvent& e : events) n += (e.a == user || e.b == user) ? 1 : 0;
  return n;
}

TEST(PhysicsWorldTest, RestingBallBeginsTouchingTheGroundOnce) {
  PhysicsWorld world;
  Tag ground{"ground"}, ball{"ball"};
  world.add(groundDesc(&ground));
  const BodyId b = world.add(ballDesc(0.5f, {0.0f, 0.5f, 0.0f}, &ball));

  world.step(kDt);
  ASSERT_EQ(world.begun().size(), 1u);
  EXPECT_EQ(world.begun()[0].a, &ground);  // added first
  EXPECT_EQ(world.begun()[0].b, &ball);
  EXPECT_FALSE(world.begun()[0].trigger);

  for (int i = 0; i < 300; ++i) {
    world.step(kDt);
    ASSERT_TRUE(world.begun().empty()) << "step " << i;
  }
  EXPECT_NEAR(world.position(b).y, 0.5f, 0.02f);

  // Six seconds at rest would put a Bullet body to sleep; this one still meets what appears on it.
  Tag coin{"coin"};
  world.add(boxDesc({0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, &coin, true));
  world.step(kDt);
  ASSERT_EQ(world.begun().size(), 1u);
  EXPECT_EQ(world.begun()[0].a, &ball);
  EXPECT_EQ(world.begun()[0].b, &coin);
  EXPECT_TRUE(world.begun()[0].trigger);
}

TEST(PhysicsWorldTest, BallDrivenAlongALongGroundStaysOnItWithOneContact) {
  // A level-sized ground box: Bullet's default sphere-box test (GJK) loses precision on it and the
  // ball sinks and hops, beginning a new ground contact every few steps.
  PhysicsWorld world;
  Tag ground{"ground"}, ball{"ball"};
  BodyDesc g = groundDesc(&ground);
  g.halfExtents = {10.0f, 0.5f, 1000.0f};
  g.position = {0.0f, -0.5f, 1000.0f};
  world.add(g);
  const BodyId b = world.add(ballDesc(0.5f, {0.0f, 0.5f, 1.0f}, &ball));
  int events = 0;
  for (int i = 0; i < 1000; ++i) {
    world.setVelocity(b, {0.0f, world.velocity(b).y, kSpeed});
    world.step(kDt);
    events += static_cast<int>(world.begun().size());
    ASSERT_NEAR(world.position(b).y, 0.5f, 0.002f) << "step " << i;
  }
  EXPECT_EQ(events, 1);
  EXPECT_GT(world.position(b).z, 500.0f);
}

// The ball of these tests is driven as the game drives it: forward velocity set before every step.
struct DrivenRun {
  int contactStep = -1;  // the step whose begun() named the obstacle
  int contactEvents = 0;
  float maxZ = -1e9f;
  float finalZ = 0.0f;
};

DrivenRun driveIntoThinWall(float radius, bool continuous, float startZ) {
  PhysicsWorld world;
  Tag ground{"ground"}, wall{"wall"}, ball{"ball"};
  world.add(groundDesc(&ground));
  world.add(boxDesc({0.0f, 1.0f, 10.0f}, {5.0f, 1.0f, 0.1f}, &wall));  // 0.2 thick, front face z = 9.9
  const BodyId b = world.add(ballDesc(radius, {0.0f, radius, startZ}, &ball, continuous));
  DrivenRun run;
  for (int i = 0; i < 60; ++i) {
    world.setVelocity(b, {0.0f, 0.0f, kSpeed});
    world.step(kDt);
    for (const PairEvent& e : world.begun()) {
      if (e.a != &wall && e.b != &wall) continue;
      EXPECT_EQ(e.a, &wall);  // smaller id first, whichever way Bullet holds the pair
      EXPECT_EQ(e.b, &ball);
      if (run.contactStep < 0) run.contactStep = i;
    }
    run.contactEvents += countWith(world.begun(), &wall);
    run.maxZ = std::max(run.maxZ, world.position(b).z);
  }
  run.finalZ = world.position(b).z;
  return run;
}

TEST(PhysicsWorldTest, DrivenBallHitsThinObstacleAndDoesNotPassThrough) {
  // 0.56 per step against a 0.2-thick wall: a 0.25 ball can step over the wall between two steps.
  for (float startZ : {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}) {
    const DrivenRun run = driveIntoThinWall(0.25f, true, startZ);
    EXPECT_GE(run.contactStep, 0) << "start " << startZ;
    EXPECT_EQ(run.contactEvents, 1) << "start " << startZ;  // one event, though pushed into it every step
    EXPECT_LT(run.maxZ + 0.25f, 9.9f + 0.05f) << "start " << startZ;  // at most a little penetration
    EXPECT_NEAR(run.finalZ, 9.9f - 0.25f, 0.01f) << "start " << startZ;
  }
}

TEST(PhysicsWorldTest, WithoutContinuousTheSameBallTunnels) {
  // The control for the test above: from this start the unswept ball lands inside the wall in one
  // step and is pushed out of its far side.
  const DrivenRun run = driveIntoThinWall(0.25f, false, 0.0f);
  EXPECT_GT(run.finalZ, 10.1f + 0.25f);
}

TEST(PhysicsWorldTest, TriggerReportsOnceAndDoesNotSlowTheBall) {
  // Twin worlds, one with a coin across the ball's path: the ball must move identically in both.
  Tag ground{"ground"}, ball{"ball"}, coin{"coin"};
  PhysicsWorld with, without;
  for (PhysicsWorld* w : {&with, &without}) {
    w->add(groundDesc(&ground));
    w->add(ballDesc(0.5f, {0.0f, 0.5f, 0.0f}, &ball));
  }
  const BodyId ballId = 2;
  with.add(boxDesc({0.0f, 0.5f, 5.0f}, {0.5f, 0.5f, 0.5f}, &coin, true));

  int triggerEvents = 0;
  int firstTriggerStep = -1;
  for (int i = 0; i < 40; ++i) {
    for (PhysicsWorld* w : {&with, &without}) {
      w->setVelocity(ballId, {0.0f, 0.0f, kSpeed});
      w->step(kDt);
    }
    for (const PairEvent& e : with.begun()) {
      if (e.a != &coin && e.b != &coin) continue;
      EXPECT_TRUE(e.trigger);
      EXPECT_EQ(e.a, &ball);  // the ball was added before the coin
      ++triggerEvents;
      if (firstTriggerStep < 0) firstTriggerStep = i;
    }
    ASSERT_EQ(with.position(ballId), without.position(ballId)) << "step " << i;
    ASSERT_EQ(with.velocity(ballId), without.velocity(ballId)) << "step " << i;
  }
  EXPECT_EQ(triggerEvents, 1);
  EXPECT_GE(firstTriggerStep, 0);
  EXPECT_GT(with.position(ballId).z, 6.0f);  // went through
  EXPECT_EQ(with.velocity(ballId).z, kSpeed);
}

// Two boxes side by side with one front face; the ball meets their shared edge.
std::vector<PairEvent> hitTwoObstacles(Tag* first, Tag* second, Tag* ball, int* eventSteps) {
  PhysicsWorld world;
  Tag ground{"ground"};
  world.add(groundDesc(&ground));
  world.add(boxDesc({0.5f, 1.0f, 10.0f}, {0.5f, 1.0f, 0.1f}, first));    // x in [0, 1]
  world.add(boxDesc({-0.5f, 1.0f, 10.0f}, {0.5f, 1.0f, 0.1f}, second));  // x in [-1, 0]
  const BodyId b = world.add(ballDesc(0.25f, {0.0f, 0.25f, 0.0f}, ball));
  std::vector<PairEvent> events;
  *eventSteps = 0;
  for (int i = 0; i < 40; ++i) {
    world.setVelocity(b, {0.0f, 0.0f, kSpeed});
    world.step(kDt);
    bool any = false;
    for (const PairEvent& e : world.begun()) {
      if (e.a == &ground || e.b == &ground) continue;
      events.push_back(e);
      any = true;
    }
    *eventSteps += any ? 1 : 0;
  }
  return events;
}

TEST(PhysicsWorldTest, TwoObstaclesInOneStepGiveTwoEventsInAddOrder) {
  Tag right{"right"}, left{"left"}, ball{"ball"};
  int steps = 0;
  std::vector<PairEvent> events = hitTwoObstacles(&right, &left, &ball, &steps);
  EXPECT_EQ(steps, 1);  // both in the same step
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].a, &right);
  EXPECT_EQ(events[0].b, &ball);
  EXPECT_EQ(events[1].a, &left);
  EXPECT_EQ(events[1].b, &ball);

  // Added the other way round, the order follows: it is the order of adding, not of space.
  events = hitTwoObstacles(&left, &right, &ball, &steps);
  EXPECT_EQ(steps, 1);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].a, &left);
  EXPECT_EQ(events[1].a, &right);
}

TEST(PhysicsWorldTest, RemovingABodyMidContactDropsItsPairs) {
  PhysicsWorld world;
  Tag ground{"ground"}, ball{"ball"}, coin{"coin"}, wall{"wall"};
  const BodyId g = world.add(groundDesc(&ground));
  const BodyId c = world.add(boxDesc({0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, &coin, true));
  const BodyId w = world.add(boxDesc({0.0f, 1.0f, 0.6f}, {5.0f, 1.0f, 0.1f}, &wall));  // front face 0.5
  const BodyId b = world.add(ballDesc(0.5f, {0.0f, 0.5f, 0.0f}, &ball));
  ASSERT_EQ(world.bodyCount(), 4u);

  world.step(kDt);
  ASSERT_EQ(world.begun().size(), 3u);
  EXPECT_EQ(countWith(world.begun(), &coin), 1);

  // Removed right after the step that reported it: its event goes too, the others stay.
  world.remove(c);
  EXPECT_EQ(world.bodyCount(), 3u);
  ASSERT_EQ(world.begun().size(), 2u);
  EXPECT_EQ(countWith(world.begun(), &coin), 0);
  EXPECT_EQ(world.begun()[0].a, &ground);
  EXPECT_EQ(world.begun()[1].a, &wall);

  // The ground and wall contacts go on without new events.
  for (int i = 0; i < 10; ++i) {
    world.setVelocity(b, {0.0f, 0.0f, kSpeed});
    world.step(kDt);
    ASSERT_TRUE(world.begun().empty()) << "step " << i;
  }

  // The wall goes while the ball pushes into it: the ball carries on, the ground stays touched.
  world.remove(w);
  for (int i = 0; i < 10; ++i) {
    world.setVelocity(b, {0.0f, 0.0f, kSpeed});
    world.step(kDt);
    ASSERT_TRUE(world.begun().empty()) << "step " << i;
  }
  EXPECT_GT(world.position(b).z, 4.0f);

  world.remove(g);
  world.remove(g);  // twice is harmless
  world.step(kDt);
  EXPECT_TRUE(world.begun().empty());
  EXPECT_EQ(world.bodyCount(), 1u);
  EXPECT_EQ(world.position(g), glm::vec3(0.0f));  // an unknown id reads as zero
}

TEST(PhysicsWorldTest, BodiesLeftInTheWorldAndRemovedInAnyOrderAreClean) {
  // Under ASan/LSan this is the check: nothing dangles and nothing leaks.
  PhysicsWorld world;
  Tag tag{"any"};
  std::vector<BodyId> ids;
  ids.push_back(world.add(groundDesc(&tag)));
  for (int i = 0; i < 6; ++i) {
    ids.push_back(world.add(ballDesc(0.5f, {0.0f, 0.5f + 1.1f * i, 0.0f}, &tag)));
    ids.push_back(world.add(boxDesc({0.0f, 0.5f, 2.0f * i}, {1.0f, 1.0f, 1.0f}, &tag, true)));
  }
  BodyDesc mover = boxDesc({3.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f}, &tag);
  mover.kind = BodyKind::Kinematic;
  ids.push_back(world.add(mover));
  for (int i = 0; i < 5; ++i) world.step(kDt);
  world.remove(ids[3]);
  world.remove(ids[0]);
  world.step(kDt);
  world.remove(ids.back());
  world.remove(ids[1]);
  world.step(kDt);
  EXPECT_EQ(world.bodyCount(), ids.size() - 4);
}

TEST(PhysicsWorldTest, PreviousPoseIsThePoseBeforeTheLastStep) {
  PhysicsWorld world;
  Tag ball{"ball"};
  const BodyId b = world.add(ballDesc(0.5f, {1.0f, 5.0f, 2.0f}, &ball));
  world.setAngularVelocity(b, {0.0f, 3.0f, 0.0f});
  world.setVelocity(b, {0.0f, 0.0f, kSpeed});
  for (int i = 0; i < 5; ++i) {
    const glm::vec3 before = world.position(b);
    const glm::quat turnBefore = world.rotation(b);
    world.step(kDt);
    EXPECT_EQ(world.previousPosition(b), before);
    EXPECT_EQ(world.previousRotation(b), turnBefore);
    EXPECT_NE(world.position(b), before);
    EXPECT_NE(world.rotation(b), turnBefore);
  }

  // A teleport is not drawn as a slide: previous and current are the new pose.
  const glm::quat turn = glm::angleAxis(0.5f, glm::vec3(0.0f, 1.0f, 0.0f));
  world.setPose(b, {-3.0f, 2.0f, 40.0f}, turn);
  EXPECT_EQ(world.position(b), glm::vec3(-3.0f, 2.0f, 40.0f));
  EXPECT_EQ(world.previousPosition(b), glm::vec3(-3.0f, 2.0f, 40.0f));
  EXPECT_NEAR(std::abs(glm::dot(world.rotation(b), turn)), 1.0f, 1e-6f);
  EXPECT_EQ(world.previousRotation(b), world.rotation(b));
  world.setPosition(b, {0.0f, 1.0f, 0.0f});
  EXPECT_EQ(world.previousPosition(b), glm::vec3(0.0f, 1.0f, 0.0f));
  world.step(kDt);
  EXPECT_EQ(world.previousPosition(b), glm::vec3(0.0f, 1.0f, 0.0f));
}

TEST(PhysicsWorldTest, StepIsOneStepOfExactlyDt) {
  PhysicsWorld world({0.0f, 0.0f, 0.0f});
  Tag tag{"ball"};
  const BodyId b = world.add(ballDesc(0.5f, {0.0f, 0.0f, 0.0f}, &tag));
  world.setVelocity(b, {0.0f, 0.0f, kSpeed});
  world.step(kDt);
  EXPECT_FLOAT_EQ(world.position(b).z, kSpeed * kDt);
  world.step(0.05f);  // another length: still one step of it, nothing carried over
  EXPECT_FLOAT_EQ(world.position(b).z, kSpeed * kDt + kSpeed * 0.05f);
}

TEST(PhysicsWorldTest, TeleportedStaticBodyTouchesWhereItIsPut) {
  // Static bounds are not recomputed every step: a teleport has to move them itself.
  PhysicsWorld world;
  Tag ground{"ground"}, ball{"ball"}, coin{"coin"};
  world.add(groundDesc(&ground));
  const BodyId b = world.add(ballDesc(0.5f, {0.0f, 0.5f, 0.0f}, &ball));
  const BodyId c = world.add(boxDesc({0.0f, 0.5f, 50.0f}, {0.5f, 0.5f, 0.5f}, &coin, true));
  for (int i = 0; i < 3; ++i) world.step(kDt);
  EXPECT_TRUE(world.begun().empty());
  world.setPosition(c, world.position(b));
  world.step(kDt);
  ASSERT_EQ(world.begun().size(), 1u);
  EXPECT_EQ(world.begun()[0].b, &coin);
  EXPECT_TRUE(world.begun()[0].trigger);
}

TEST(PhysicsWorldTest, VelocityChangeIgnoresMass) {
  PhysicsWorld world({0.0f, 0.0f, 0.0f});
  Tag tag{"ball"};
  BodyDesc heavy = ballDesc(0.5f, {0.0f, 0.0f, 0.0f}, &tag);
  heavy.mass = 50.0f;
  const BodyId b = world.add(heavy);
  world.setVelocity(b, {0.0f, 0.0f, kSpeed});
  world.addVelocityChange(b, {2.0f, 0.0f, 0.0f});
  EXPECT_EQ(world.velocity(b), glm::vec3(2.0f, 0.0f, kSpeed));
}

// A little course: borders, obstacles, coins, a loose crate and a ball steered from side to side.
struct Course {
  PhysicsWorld world;
  std::vector<Tag> tags = std::vector<Tag>(64, Tag{"tag"});
  BodyId ball = kNoBody;
  std::vector<BodyId> moving;
  std::vector<std::pair<int, int>> events;  // as tag indices, with trigger folded in

  Course() {
    int t = 0;
    world.add(groundDesc(&tags[t++]));
    world.add(boxDesc({-10.5f, 1.0f, 90.0f}, {0.5f, 1.0f, 100.0f}, &tags[t++]));
    world.add(boxDesc({10.5f, 1.0f, 90.0f}, {0.5f, 1.0f, 100.0f}, &tags[t++]));
    for (int i = 0; i < 20; ++i) {
      const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (2.0f + 0.7f * (i % 7));
      world.add(boxDesc({x, 0.5f, 8.0f + 7.0f * i}, {0.6f, 0.5f, 0.1f}, &tags[t++]));
      world.add(boxDesc({0.0f, 0.5f, 6.0f + 7.0f * i}, {0.4f, 0.4f, 0.4f}, &tags[t++], true));
    }
    BodyDesc crate = boxDesc({1.0f, 0.5f, 20.0f}, {0.5f, 0.5f, 0.5f}, &tags[t++]);
    crate.kind = BodyKind::Dynamic;
    crate.mass = 0.5f;
    moving.push_back(world.add(crate));
    BodyDesc b = ballDesc(0.5f, {0.0f, 0.5f, 0.0f}, &tags[t++]);
    b.angularDamping = 0.1f;
    ball = world.add(b);
    moving.push_back(ball);
  }

  void step(int i) {
    const float steer = 9.0f * std::sin(0.05f * static_cast<float>(i));
    world.setVelocity(ball, {steer, world.velocity(ball).y, kSpeed * 0.5f});
    if (i % 50 == 25) world.addVelocityChange(ball, {0.0f, 4.0f, 0.0f});
    world.step(kDt);
    for (const PairEvent& e : world.begun()) {
      events.emplace_back(static_cast<int>(static_cast<Tag*>(e.a) - tags.data()),
                          static_cast<int>(static_cast<Tag*>(e.b) - tags.data()) * (e.trigger ? -1 : 1));
    }
  }
};

TEST(PhysicsWorldTest, SameInputsGiveIdenticalWorlds) {
  Course one, two;
  for (int i = 0; i < 300; ++i) {
    one.step(i);
    two.step(i);
    for (size_t m = 0; m < one.moving.size(); ++m) {
      ASSERT_EQ(one.world.position(one.moving[m]), two.world.position(two.moving[m])) << "step " << i;
      ASSERT_EQ(one.world.rotation(one.moving[m]), two.world.rotation(two.moving[m])) << "step " << i;
    }
  }
  EXPECT_EQ(one.events, two.events);
  EXPECT_GT(one.events.size(), 5u);  // the run touched things: the comparison is not of idle worlds
  EXPECT_GT(one.world.position(one.ball).z, 50.0f);
}

}  // namespace
}  // namespace kr

namespace kr {
namespace {

// A ball steered at full stick (15 sideways, 28 forward) past an obstacle standing at the origin,
// its path passing `miss` from the obstacle's centre: does it touch?
bool diagonalPassTouches(const BodyDesc& obstacle, float miss) {
  PhysicsWorld world;
  Tag ground{"ground"}, thing{"thing"}, ball{"ball"};
  world.add(groundDesc(&ground));
  BodyDesc o = obstacle;
  o.user = &thing;
  world.add(o);
  const glm::vec2 along = glm::normalize(glm::vec2(15.0f, kSpeed));
  const glm::vec2 across(along.y, -along.x);
  const glm::vec2 start = across * miss - along * 8.0f;
  const BodyId b = world.add(ballDesc(0.5f, {start.x, 0.5f, start.y}, &ball));
  for (int i = 0; i < 40; ++i) {
    world.setVelocity(b, {15.0f, 0.0f, kSpeed});
    world.step(kDt);
    if (countWith(world.begun(), &thing) > 0) return true;
  }
  return false;
}

TEST(PhysicsWorldTest, ARoundColliderIsTouchedWhereItIsDrawnAndNotAtItsBoundingBoxCorner) {
  // A sheep-sized sphere of radius 0.55 at the ball's height, and the box around it: a path that
  // passes 1.2 from the centre misses the sphere (1.05 would touch) but clips the box's corner.
  BodyDesc sphere;
  sphere.shape = ShapeKind::Sphere;
  sphere.radius = 0.55f;
  sphere.position = {0.0f, 0.5f, 0.0f};
  BodyDesc box = sphere;
  box.shape = ShapeKind::Box;
  box.halfExtents = glm::vec3(0.55f);
  BodyDesc capsule = sphere;  // a horse: round along its length
  capsule.shape = ShapeKind::Capsule;
  capsule.height = 2.3f;
  capsule.axis = 2;
  struct Case {
    const char* what;
    const BodyDesc* obstacle;
    float miss;
    bool touches;
  } cases[] = {
      {"sphere, straight through", &sphere, 0.0f, true},
      {"sphere, grazing", &sphere, 1.0f, true},
      {"sphere, a near miss", &sphere, 1.12f, false},
      {"sphere, a clear miss", &sphere, 1.4f, false},
      {"box, the same near miss clips its corner", &box, 1.12f, true},
      {"box, a clear miss of its corner", &box, 1.35f, false},
      {"capsule, beside its flank", &capsule, 1.1f, true},
      {"capsule, past its rounded end", &capsule, 1.75f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(diagonalPassTouches(*c.obstacle, c.miss), c.touches) << c.what;
}

TEST(PhysicsWorldTest, AKinematicBodyMovedBeforeTheStepMeetsTheBallInThatStep) {
  PhysicsWorld world;
  Tag ground{"ground"}, car{"car"}, ball{"ball"};
  world.add(groundDesc(&ground));
  BodyDesc c = boxDesc({-6.0f, 0.7f, 5.0f}, {1.9f, 0.7f, 1.0f}, &car);
  c.kind = BodyKind::Kinematic;
  const BodyId carId = world.add(c);
  world.add(ballDesc(0.5f, {0.0f, 0.5f, 5.0f}, &ball));
  int contactStep = -1;
  for (int i = 0; i < 50 && contactStep < 0; ++i) {
    // Crossing at 10 a second: its near end reaches the ball (x = -0.5) after 3.6 units, step 18.
    world.moveKinematic(carId, {-6.0f + 0.2f * (i + 1), 0.7f, 5.0f}, glm::quat(1, 0, 0, 0));
    world.step(kDt);
    if (countWith(world.begun(), &car) > 0) contactStep = i;
  }
  EXPECT_NEAR(contactStep, 17, 1);
  EXPECT_NEAR(world.velocity(carId).x, 10.0f, 1e-3) << "Bullet takes the velocity from the move";
  EXPECT_NEAR(world.previousPosition(carId).x, -6.0f + 0.2f * contactStep, 1e-4);
}

// A long dynamic box lying still far beside the road: Bullet sees everything within its reach, which
// takes in the whole of these little courses, so a world that holds one leaves nothing out.
BodyId addOverseer(PhysicsWorld& world, Tag* tag) {
  BodyDesc d = boxDesc({-300.0f, 0.5f, 250.0f}, {0.5f, 0.5f, 500.0f}, tag);
  d.kind = BodyKind::Dynamic;
  return world.add(d);
}

// Static bodies far from the ball wait outside Bullet's world until it comes near. A world that sees
// them all (see addOverseer) sees the ball go exactly the same way: through a trigger gate, along a
// long wall beside the road, into a box teleported onto the road while out, and up against a wall
// across it; then, teleported back to the start, the ball speeds into the box teleported again.
TEST(PhysicsWorldTest, FarStaticBodiesOutOfTheWindowMeetTheBallAsBodiesAlwaysSeen) {
  struct Run {
    PhysicsWorld world;
    Tag ground{"ground"}, ball{"ball"}, gate{"gate"}, side{"side"}, box{"box"}, wall{"wall"}, far{"far"};
    BodyId ballId = kNoBody, boxId = kNoBody, overseer = kNoBody;
    explicit Run(bool seeAll) {
      world.add(groundDesc(&ground));
      ballId = world.add(ballDesc(0.5f, {0.0f, 0.5f, 5.0f}, &ball));
      world.add(boxDesc({0.0f, 1.0f, 60.0f}, {3.0f, 1.0f, 0.5f}, &gate, true));
      world.add(boxDesc({2.5f, 1.0f, 100.0f}, {0.5f, 1.0f, 60.0f}, &side));
      boxId = world.add(boxDesc({-8.0f, 1.0f, 20.0f}, {1.0f, 1.0f, 1.0f}, &box));
      world.add(boxDesc({0.0f, 1.0f, 175.0f}, {10.0f, 1.0f, 0.5f}, &wall));
      if (seeAll) overseer = addOverseer(world, &far);
    }
  };
  Run windowed(false), all(true);
  std::vector<const void*> met;
  size_t fewest = windowed.world.bodyCount();
  float stoppedAt = 0;
  for (int i = 0; i < 400; ++i) {
    if (i == 300) stoppedAt = windowed.world.position(windowed.ballId).z;
    for (Run* r : {&windowed, &all}) {
      if (i == 40) r->world.setPosition(r->boxId, {1.0f, 1.0f, 130.0f});
      if (i == 300) {
        r->world.setPosition(r->ballId, {0.0f, 0.5f, 5.0f});
        r->world.setVelocity(r->ballId, glm::vec3(0.0f));
        r->world.setPosition(r->boxId, {0.0f, 1.0f, 40.0f});
      }
      const glm::vec3 v = r->world.velocity(r->ballId);
      r->world.setVelocity(r->ballId, {0.6f, v.y, std::max(v.z, 0.0f) + 1.0f});
      if (r->overseer) r->world.setVelocity(r->overseer, glm::vec3(0.0f));
      r->world.step(kDt);
    }
    fewest = std::min(fewest, windowed.world.steppedBodyCount());
    ASSERT_EQ(all.world.steppedBodyCount(), all.world.bodyCount()) << "step " << i;
    ASSERT_EQ(windowed.world.position(windowed.ballId), all.world.position(all.ballId)) << "step " << i;
    ASSERT_EQ(windowed.world.velocity(windowed.ballId), all.world.velocity(all.ballId)) << "step " << i;
    const auto& a = windowed.world.begun();
    const auto& k = all.world.begun();
    ASSERT_EQ(a.size(), k.size()) << "step " << i;
    for (size_t e = 0; e < a.size(); ++e) {
      const void* other = a[e].a == &windowed.ball ? a[e].b : a[e].a;
      const void* same = k[e].a == &all.ball ? k[e].b : k[e].a;
      ASSERT_EQ(static_cast<const Tag*>(other)->name, static_cast<const Tag*>(same)->name) << "step " << i;
      met.push_back(other);
    }
  }
  EXPECT_LE(fewest + 3, windowed.world.bodyCount()) << "the static bodies far ahead wait outside";
  for (const void* tag : {static_cast<const void*>(&windowed.gate), static_cast<const void*>(&windowed.side),
                          static_cast<const void*>(&windowed.box)})
    EXPECT_NE(std::find(met.begin(), met.end(), tag), met.end()) << static_cast<const Tag*>(tag)->name;
  EXPECT_LT(stoppedAt, 130.0f) << "the teleported box stops the ball";
  EXPECT_LT(windowed.world.position(windowed.ballId).z, 40.0f) << "and again, teleported back";
  // Removed in a scrambled order, in Bullet or not, every body leaves, and only its own.
  for (BodyId id : {4u, 2u, 6u, 3u, 1u, 5u}) {
    const size_t stepped = windowed.world.steppedBodyCount();
    windowed.world.remove(id);
    ASSERT_LE(windowed.world.steppedBodyCount(), windowed.world.bodyCount()) << "body " << id;
    ASSERT_GE(windowed.world.steppedBodyCount() + 1, stepped) << "body " << id;
  }
  EXPECT_EQ(windowed.world.steppedBodyCount(), 0u);
}

// Which bodies Bullet sees is worked out anew only once a dynamic body has gone some way since the
// last look. A world in which a second dynamic body, far from everything, jumps every step (so that
// the window looks every step) sees the ball go exactly the same way, meeting the same boxes at the
// same steps, as one in which it lies still, while the ball weaves, speeds up, turns back and is
// teleported, and a static body is teleported and another added.
TEST(PhysicsWorldTest, TheBallGoesTheSameWayWhenTheWindowLooksEveryStep) {
  struct Walk final : kr::Course {
    void poseAfter(long steps, glm::vec3& position, glm::quat& rotation, bool& jump) const override {
      position = {8.0f + 6.0f * std::sin(0.05f * float(steps)), 0.7f, 260.0f};
      rotation = glm::quat(1, 0, 0, 0);
      jump = false;
    }
  };
  struct Run {
    PhysicsWorld world;
    Walk walk;
    Tag tag{"body"}, ball{"ball"};
    BodyId ballId = kNoBody, stirrerId = kNoBody, walkerId = kNoBody, boxId = kNoBody;
    Run() {
      BodyDesc g = groundDesc(&tag);
      g.halfExtents.z = 400.0f;
      g.position.z = 390.0f;
      world.add(g);
      world.add(boxDesc({-1000.0f, 0.5f, 0.0f}, {5.0f, 0.5f, 5.0f}, &tag));
      ballId = world.add(ballDesc(0.5f, {0.0f, 0.5f, 5.0f}, &ball));
      stirrerId = world.add(ballDesc(0.5f, {-1000.0f, 1.5f, 0.0f}, &tag));
      for (int i = 0; i < 60; ++i)
        boxId = world.add(
            boxDesc({i % 2 ? 4.0f : -4.0f, 1.0f, 20.0f + 6.5f * float(i)}, {0.5f, 1.0f, 0.5f}, &tag));
      BodyDesc w = boxDesc({8.0f, 0.7f, 260.0f}, {1.0f, 0.7f, 1.0f}, &tag);
      w.kind = BodyKind::Kinematic;
      walkerId = world.add(w);
      world.setCourse(walkerId, &walk, {{2.0f, 0.7f, 260.0f}, {14.0f, 0.7f, 260.0f}, 0.4f});
    }
  };
  Run every, skipping;
  size_t fewest = every.world.bodyCount(), most = 0, met = 0;
  float speed = 0;
  for (int i = 0; i < 700; ++i) {
    speed = i < 150 ? speed + 0.5f : i < 250 ? -10.0f : i < 450 ? 8.0f : 60.0f;
    for (Run* r : {&every, &skipping}) {
      if (i == 250) r->world.setPosition(r->ballId, {0.0f, 0.5f, 100.0f});
      if (i == 300) r->world.setPosition(r->boxId, {-4.0f, 1.0f, 190.0f});
      if (i == 320) r->world.add(boxDesc({4.0f, 1.0f, 330.0f}, {0.5f, 1.0f, 0.5f}, &r->tag));
      const float weave = 6.0f * std::sin(0.03f * float(i));
      r->world.setVelocity(r->ballId, {weave, r->world.velocity(r->ballId).y, speed});
    }
    every.world.setPosition(every.stirrerId, {-1000.0f, 1.5f, i % 2 ? 0.0f : 10.0f});
    every.world.setVelocity(every.stirrerId, glm::vec3(0.0f));
    every.world.step(kDt);
    skipping.world.step(kDt);
    ASSERT_EQ(every.world.position(every.ballId), skipping.world.position(skipping.ballId)) << "step " << i;
    const int meetings = countWith(every.world.begun(), &every.ball);
    ASSERT_EQ(meetings, countWith(skipping.world.begun(), &skipping.ball)) << "step " << i;
    met += static_cast<size_t>(meetings);
    if (i > 0) {
      fewest = std::min(fewest, every.world.steppedBodyCount());
      most = std::max(most, every.world.steppedBodyCount());
    }
  }
  EXPECT_LT(fewest + 40, every.world.bodyCount()) << "most of the boxes wait outside at once";
  EXPECT_GT(most, fewest + 3) << "and come in as the ball comes by";
  EXPECT_GT(met, 5u) << "the ball meets boxes";
}

// A static body goes by where it stands: teleported far from the resting ball it leaves the step,
// teleported back beside it, it comes back.
TEST(PhysicsWorldTest, AStaticBodyTeleportedAwayLeavesTheStepAndBackComesBack) {
  PhysicsWorld world;
  Tag ground{"ground"}, ball{"ball"}, box{"box"};
  world.add(groundDesc(&ground));
  world.add(ballDesc(0.5f, {0.0f, 0.5f, 5.0f}, &ball));
  const BodyId boxId = world.add(boxDesc({3.0f, 1.0f, 5.0f}, {0.5f, 1.0f, 0.5f}, &box));
  const struct {
    glm::vec3 to;
    size_t stepped;
  } moves[] = {{{3.0f, 1.0f, 5.0f}, 3},
               {{3.0f, 1.0f, 150.0f}, 2},
               {{3.0f, 1.0f, 8.0f}, 3},
               {{-3.0f, 1.0f, 180.0f}, 2}};
  for (const auto& m : moves) {
    world.setPosition(boxId, m.to);
    for (int i = 0; i < 3; ++i) world.step(kDt);
    EXPECT_EQ(world.steppedBodyCount(), m.stepped) << "box at z " << m.to.z;
  }
}

// A walker on a course: out and back across the road (or down it, starting again with a jump).
struct Walk final : kr::Course {
  glm::vec3 start, way;
  int period;  // steps
  bool wrap;
  bool held = false;
  Walk(glm::vec3 s, glm::vec3 w, int p, bool r) : start(s), way(w), period(p), wrap(r) {}
  bool running() const override { return !held; }
  void poseAfter(long steps, glm::vec3& position, glm::quat& rotation, bool& jump) const override {
    const long cycle = steps % period;
    const float u = wrap ? float(cycle) / float(period)
                         : 0.5f - 0.5f * std::cos(6.2831853f * float(cycle) / float(period));
    position = start + way * u;
    rotation = glm::angleAxis(0.3f * u + 0.1f, glm::vec3(0, 1, 0));
    jump = wrap && cycle == 0 && steps > 0;
  }
  CourseBounds bounds() const {
    CourseBounds b{glm::min(start, start + way) - 0.05f, glm::max(start, start + way) + 0.05f, 0};
    b.stepMove = (b.max - b.min).x + (b.max - b.min).y + (b.max - b.min).z;
    return b;
  }
};

// Walkers on a course, both far ahead of a ball driven along the road. In one world the world moves
// them on their course and leaves them out of Bullet while far; in the other they are moved by hand
// before every step (and Bullet always sees them). Read at uneven moments they read the same, count
// the same steps, and the ball meets them alike; one is switched off for a few steps while far, and
// again while the ball passes it.
TEST(PhysicsWorldTest, WalkersOutOfTheWindowReadAndMeetAsWalkersMovedEveryStep) {
  Walk crossing({-5.0f, 0.7f, 200.0f}, {10.0f, 0.0f, 0.0f}, 150, false);
  Walk driving({1.0f, 0.7f, 420.0f}, {0.0f, 0.0f, -40.0f}, 120, true);
  Walk* walks[2] = {&crossing, &driving};
  struct Run {
    PhysicsWorld world;
    Tag ground{"ground"}, ball{"ball"}, car[2] = {{"crossing"}, {"driving"}};
    BodyId ballId = kNoBody, carId[2] = {kNoBody, kNoBody};
    Run(bool onCourse, Walk* const (&walks)[2]) {
      BodyDesc g = groundDesc(&ground);
      g.halfExtents.z = 500.0f;
      g.position.z = 490.0f;
      world.add(g);
      ballId = world.add(ballDesc(0.5f, {0.0f, 0.5f, 5.0f}, &ball));
      for (int k = 0; k < 2; ++k) {
        bool jump = false;
        glm::vec3 p;
        glm::quat r;
        walks[k]->poseAfter(0, p, r, jump);
        BodyDesc c = boxDesc(p, {1.9f, 0.7f, 1.0f}, &car[k]);
        c.kind = BodyKind::Kinematic;
        c.rotation = r;
        carId[k] = world.add(c);
        if (onCourse) world.setCourse(carId[k], walks[k], walks[k]->bounds());
      }
    }
  };
  Run course(true, walks), moved(false, walks);
  long steps[2] = {0, 0};
  size_t fewest = course.world.bodyCount(), afterFewest = 0;
  int met = 0;
  auto same = [&](int step) {
    for (int k = 0; k < 2; ++k) {
      const BodyId a = course.carId[k], b = moved.carId[k];
      ASSERT_EQ(course.world.position(a), moved.world.position(b)) << "step " << step << " car " << k;
      ASSERT_EQ(course.world.rotation(a), moved.world.rotation(b)) << "step " << step << " car " << k;
      ASSERT_EQ(course.world.previousPosition(a), moved.world.previousPosition(b)) << "step " << step;
      ASSERT_EQ(course.world.previousRotation(a), moved.world.previousRotation(b)) << "step " << step;
      ASSERT_EQ(course.world.velocity(a), moved.world.velocity(b)) << "step " << step << " car " << k;
      ASSERT_EQ(course.world.angularVelocity(a), moved.world.angularVelocity(b)) << "step " << step;
      glm::vec3 lo[2], hi[2];
      course.world.bounds(a, lo[0], hi[0]);
      moved.world.bounds(b, lo[1], hi[1]);
      ASSERT_EQ(lo[0], lo[1]) << "step " << step;
      ASSERT_EQ(hi[0], hi[1]) << "step " << step;
    }
    ASSERT_EQ(course.world.position(course.ballId), moved.world.position(moved.ballId)) << "step " << step;
  };
  for (int i = 0; i < 1400; ++i) {
    for (Run* r : {&course, &moved}) r->world.setVelocity(r->ballId, {0.0f, 0.0f, 20.0f});
    if (const bool held = (i >= 100 && i < 104) || (i >= 480 && i < 490); held != crossing.held) {
      crossing.held = held;
      course.world.coursesMaySwitch();
    }
    // Now and then, and whenever the driving car is about to jump.
    if (i % 97 == 60 || (steps[1] + 1) % 120 == 0) {
      ASSERT_NO_FATAL_FAILURE(same(i));
    }
    for (int k = 0; k < 2; ++k) {
      if (walks[k]->held) continue;
      ++steps[k];
      bool jump = false;
      glm::vec3 p;
      glm::quat r;
      walks[k]->poseAfter(steps[k], p, r, jump);
      if (jump)
        moved.world.setPose(moved.carId[k], p, r);
      else
        moved.world.moveKinematic(moved.carId[k], p, r);
    }
    course.world.step(kDt);
    moved.world.step(kDt);
    ASSERT_EQ(course.world.begun().size(), moved.world.begun().size()) << "step " << i;
    met += countWith(course.world.begun(), &course.car[0]) + countWith(course.world.begun(), &course.car[1]);
    ASSERT_EQ(moved.world.steppedBodyCount(), moved.world.bodyCount()) << "moved by hand: always seen";
    for (int k = 0; k < 2; ++k) ASSERT_EQ(walks[k]->stepsMade(), steps[k]) << "step " << i << " car " << k;
    fewest = std::min(fewest, course.world.steppedBodyCount());
    if (fewest + 2 == course.world.bodyCount())
      afterFewest = std::max(afterFewest, course.world.steppedBodyCount());
    if (i % 13 == 0 || i % 7 == 3 || i > 1300) {
      ASSERT_NO_FATAL_FAILURE(same(i));
    }
  }
  EXPECT_EQ(fewest + 2, course.world.bodyCount()) << "both cars wait outside while far";
  EXPECT_GT(afterFewest, fewest) << "and come in as the ball comes near";
  EXPECT_GT(met, 0) << "the ball meets a car";
}

// A walker placed by hand far from the ball (a walker put back at the start of its path) is where it
// was put, keeps the velocity of the last step, as Bullet does, and Bullet sees it from then on;
// put on its course again, it goes back to waiting outside while far.
TEST(PhysicsWorldTest, AFarWalkerPlacedByHandIsWhereItIsPut) {
  PhysicsWorld world;
  Tag ground{"ground"}, car{"car"}, ball{"ball"};
  world.add(groundDesc(&ground));
  world.add(ballDesc(0.5f, {0.0f, 0.5f, 5.0f}, &ball));
  Walk walk({-6.0f, 0.7f, 150.0f}, {10.0f, 0.0f, 0.0f}, 100, true);
  BodyDesc c = boxDesc({-6.0f, 0.7f, 150.0f}, {1.9f, 0.7f, 1.0f}, &car);
  c.kind = BodyKind::Kinematic;
  const BodyId carId = world.add(c);
  world.setCourse(carId, &walk, walk.bounds());
  for (int i = 0; i < 5; ++i) world.step(kDt);
  ASSERT_EQ(world.steppedBodyCount(), 2u) << "the car waits outside";
  world.setPose(carId, {-6.0f, 0.7f, 150.0f}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(world.steppedBodyCount(), 3u);
  EXPECT_NEAR(world.velocity(carId).x, 5.0f, 1e-3);
  EXPECT_EQ(world.position(carId), glm::vec3(-6.0f, 0.7f, 150.0f));
  EXPECT_EQ(world.previousPosition(carId), glm::vec3(-6.0f, 0.7f, 150.0f));
  world.step(kDt);
  EXPECT_NEAR(world.position(carId).x, -6.0f + 0.6f, 1e-4) << "its course moves it on";
  EXPECT_EQ(world.steppedBodyCount(), 3u);
  world.setCourse(carId, &walk, walk.bounds());
  world.step(kDt);
  EXPECT_EQ(world.steppedBodyCount(), 2u);
}

// Ground of triangles, 12 wide, in pieces `piece` long along a profile of heights. Each piece is two
// triangles, so the ball crosses a seam every few steps.
using Profile = float (*)(float z);
float flat(float) {
  return 0.0f;
}
float steadyRise(float z) {  // 4% up from z = 20
  return z < 20.0f ? 0.0f : 0.04f * (z - 20.0f);
}
float hill(float z) {  // 2.5 high and 160 long, at most about 5% steep
  if (z < 40.0f || z > 200.0f) return 0.0f;
  return 1.25f * (1.0f - std::cos(6.2831853f * (z - 40.0f) / 160.0f));
}

std::shared_ptr<TriangleMesh> roadMesh(Profile height, float piece) {
  auto mesh = std::make_shared<TriangleMesh>();
  for (float z = -10.0f; z <= 260.0f + 1e-3f; z += piece) {
    mesh->corners.push_back({-6.0f, height(z), z});
    mesh->corners.push_back({6.0f, height(z), z});
  }
  for (uint32_t i = 0; i + 3 < mesh->corners.size(); i += 2)
    mesh->triangles.insert(mesh->triangles.end(), {i, i + 2, i + 1, i + 1, i + 2, i + 3});
  return mesh;
}

BodyDesc meshDesc(std::shared_ptr<TriangleMesh> mesh, Tag* tag) {
  BodyDesc d;
  d.shape = ShapeKind::Mesh;
  d.mesh = std::move(mesh);
  d.user = tag;
  return d;
}

// The ball driven along a road of triangles at full speed as the game drives it (its whole velocity
// set every step, under the levels' gravity), the road added before it or after it, in coarse and
// fine pieces: it keeps to the surface, up a rise and over a hill; across the seams of a flat road
// and a steady rise its contact never breaks (begun once: no knock on an inner edge); and a wall of
// triangles across the road stops it.
TEST(PhysicsWorldTest, TheBallRollsOnAMeshRoadAndAMeshWallStopsIt) {
  const struct {
    const char* what;
    Profile height;
    bool ballFirst;
    float piece;
    bool seamless;  // one contact all the way (a hill's top and foot may lift it a hair)
  } cases[] = {
      {"flat, road first, pieces of 0.5", flat, false, 0.5f, true},
      {"flat, ball first, pieces of 2", flat, true, 2.0f, true},
      {"steady rise, road first, pieces of 2", steadyRise, false, 2.0f, true},
      {"steady rise, ball first, pieces of 0.5", steadyRise, true, 0.5f, true},
      {"hill, pieces of 2", hill, false, 2.0f, false},
      {"hill, pieces of 0.5", hill, true, 0.5f, false},
  };
  for (const auto& c : cases) {
    PhysicsWorld world({0.0f, -80.0f, 0.0f});  // the levels' gravity
    Tag road{"road"}, wall{"wall"}, ball{"ball"};
    const glm::vec3 start{0.0f, 0.5f, 0.0f};
    BodyId b = kNoBody;
    if (c.ballFirst) b = world.add(ballDesc(0.5f, start, &ball));
    world.add(meshDesc(roadMesh(c.height, c.piece), &road));
    if (!c.ballFirst) b = world.add(ballDesc(0.5f, start, &ball));
    const float wallZ = 230.0f, foot = c.height(wallZ);
    auto across = std::make_shared<TriangleMesh>();
    across->corners = {{-6, foot, wallZ}, {6, foot, wallZ}, {-6, foot + 3, wallZ}, {6, foot + 3, wallZ}};
    across->triangles = {0, 1, 2, 1, 3, 2};
    world.add(meshDesc(across, &wall));
    int roadContacts = 0, wallContacts = 0;
    float worst = 0, highest = 0;
    for (int i = 0; i < 500; ++i) {
      world.setVelocity(b, {0.0f, 0.0f, kSpeed});
      world.step(kDt);
      roadContacts += countWith(world.begun(), &road);
      wallContacts += countWith(world.begun(), &wall);
      const glm::vec3 at = world.position(b);
      highest = std::max(highest, at.y - foot);
      if (at.z < wallZ - 5.0f) worst = std::max(worst, std::fabs(at.y - 0.5f - c.height(at.z)));
    }
    EXPECT_LT(worst, 0.06f) << c.what << ": on the surface all the way";
    if (c.seamless) {
      EXPECT_EQ(roadContacts, 1) << c.what << ": the contact never breaks at a seam";
    } else {
      EXPECT_LE(roadContacts, 3) << c.what;
      EXPECT_GT(highest, 2.95f) << c.what << ": it went over the top";
    }
    EXPECT_GE(wallContacts, 1) << c.what;
    EXPECT_NEAR(world.position(b).z, wallZ - 0.5f, 0.05f) << c.what << ": stopped at the wall";
  }
}

// What a mesh may be: a table of the faults a course file could hold, and a world given a mesh with
// faults leaves out the triangles at fault and keeps the rest.
TEST(PhysicsWorldTest, AMeshWithFaultsIsNamedAndItsGoodTrianglesStillHold) {
  const std::vector<glm::vec3> square = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
  const float nan = std::nanf("");
  const struct {
    std::vector<glm::vec3> corners;
    std::vector<uint32_t> triangles;
    const char* problem;
  } cases[] = {
      {square, {0, 2, 1, 1, 2, 3}, ""},
      {square, {}, "no triangles"},
      {square, {0, 2, 1, 1}, "corner indices that are not three a triangle"},
      {square, {0, 2, 1, 1, 2, 4}, "triangle 1 names corner 4 of 4"},
      {{{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, nan, 5}},
       {0, 2, 1, 1, 2, 3},
       "corner 3 is not a finite point within 100000"},
      {{{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 2e6f}},
       {0, 2, 1},
       "corner 3 is not a finite point within 100000"},
      {square, {0, 2, 1, 1, 1, 3}, "triangle 1 has no area"},
  };
  for (const auto& c : cases) {
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->corners = c.corners;
    mesh->triangles = c.triangles;
    EXPECT_EQ(meshProblem(*mesh), c.problem);
    // The world keeps what holds: the first triangle is good in all but the empty mesh, and a ball
    // dropped on it rests there; with none left the ball falls through.
    PhysicsWorld world;
    Tag ground{"ground"}, ball{"ball"};
    world.add(meshDesc(mesh, &ground));
    const BodyId b = world.add(ballDesc(0.5f, {-2.0f, 1.0f, -2.0f}, &ball));
    for (int i = 0; i < 60; ++i) world.step(kDt);
    if (c.triangles.size() >= 3)
      EXPECT_NEAR(world.position(b).y, 0.5f, 0.02f) << c.problem;
    else
      EXPECT_LT(world.position(b).y, -1.0f) << c.problem;
  }
}

// What stands in a walker's way: a car 3.8 long driving along x, between walls at x = +-6.25 of
// the game's length (so long that a swept cast loses them), short ones, a turned one, one of
// triangles; the ground under it, a coin and a wall it starts in are not in its way.
TEST(PhysicsWorldTest, AMoverIsStoppedByTheFirstWallInItsWayAndNotByGroundOrCoins) {
  PhysicsWorld world;
  Tag tag{"body"};
  BodyDesc ground = groundDesc(&tag);
  ground.halfExtents.z = 1000.0f;
  world.add(ground);
  world.add(boxDesc({-6.25f, 0.5f, 934.0f}, {0.25f, 0.5f, 954.0f}, &tag));  // the long walls
  world.add(boxDesc({6.25f, 0.5f, 514.0f}, {0.25f, 0.5f, 534.0f}, &tag));
  world.add(boxDesc({0.0f, 0.5f, 100.0f}, {0.4f, 0.4f, 0.4f}, &tag, true));  // a coin on the road
  world.add(boxDesc({2.0f, 0.5f, 300.0f}, {0.25f, 0.5f, 2.0f}, &tag));       // a short wall
  BodyDesc turned = boxDesc({-2.0f, 0.5f, 400.0f}, {0.25f, 0.5f, 3.0f}, &tag);
  turned.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  world.add(turned);
  auto across = std::make_shared<TriangleMesh>();
  across->corners = {{-1, 0, 0}, {1, 0, 0}, {-1, 2, 0}, {1, 2, 0}};
  across->triangles = {0, 1, 2, 1, 3, 2};
  BodyDesc sheet = meshDesc(across, &tag);
  sheet.position = {0.0f, 0.0f, 500.0f};
  sheet.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // facing along x
  world.add(sheet);
  BodyDesc car = boxDesc({0.0f, 0.7f, 100.0f}, {1.0f, 0.7f, 1.9f}, &tag);
  car.kind = BodyKind::Kinematic;
  const BodyId carId = world.add(car);
  const glm::quat alongX = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // its length along x
  const struct {
    const char* what;
    glm::vec3 from, to;
    float stopsAtX;  // where its centre is when it meets the first wall; NAN: nothing in the way
  } cases[] = {
      {"from inside, to the right wall", {0, 0.7f, 100}, {20, 0.7f, 100}, 6.0f - 1.9f},
      {"from inside, to the left wall", {0, 0.7f, 100}, {-20, 0.7f, 100}, -6.0f + 1.9f},
      {"from outside, to the left wall's outer face", {-22, 0.7f, 100}, {22, 0.7f, 100}, -6.5f - 1.9f},
      {"past the right wall's end", {0, 0.7f, 1100}, {20, 0.7f, 1100}, NAN},
      {"a short wall", {-4, 0.7f, 300}, {4, 0.7f, 300}, 1.75f - 1.9f},
      // Its front corner nearer the wall's low end meets the wall's face first.
      {"a turned wall", {-5, 0.7f, 400}, {1, 0.7f, 400}, -3.9f - 0.75f / 0.8660254f},
      {"a wall of triangles", {-4, 0.7f, 500}, {4, 0.7f, 500}, -1.9f},
      {"starting in the short wall, it drives out to the right one",
       {2, 0.7f, 300},
       {8, 0.7f, 300},
       6.0f - 1.9f},
      {"starting in the short wall, it drives out", {2, 0.7f, 300}, {3.5f, 0.7f, 300}, NAN},
      {"along the road, over the coin", {0, 0.7f, 90}, {0, 0.7f, 110}, NAN},
  };
  for (const auto& c : cases) {
    const float share = world.clearShare(carId, c.from, c.to, alongX);
    if (std::isnan(c.stopsAtX)) {
      EXPECT_EQ(share, 1.0f) << c.what;
    } else {
      EXPECT_NEAR(c.from.x + (c.to.x - c.from.x) * share, c.stopsAtX, 0.12f) << c.what;
    }
  }
}

}  // namespace
}  // namespace kr

// One physics step of a large level through PhysicsWorld, beside the bare Bullet step of an identical
// world built directly, so the wrapper's cost (previous poses, event collection) shows as a ratio.
//
// The level: a ground 20 wide and 2000 long, two border walls, 500 static obstacles off the centre
// lane, 300 coin triggers on it, 60 kinematic walkers pacing to and fro beside it, and one CCD ball
// driven along it at 28 u/s (velocity set each step), put back at the start when it reaches the end.
// The walkers go the same way in both: on their course in PhysicsWorld, which leaves those far from
// the ball (and the far obstacles and coins) out of Bullet's world; moved before each step in bare
// Bullet, which steps them all.
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/physics_world.h"

namespace {

constexpr float kDt = 0.02f;
constexpr float kSpeed = 28.0f;
constexpr float kBallRadius = 0.5f;
constexpr float kCourseEnd = 1990.0f;
const glm::vec3 kBallStart{0.0f, kBallRadius, 1.0f};

constexpr int kWalkers = 60;

// Walker i at step n: pacing across one side of the road, clear of the centre lane.
glm::vec3 walkerAt(int i, long n) {
  const float side = (i % 2 == 0) ? -1.0f : 1.0f;
  const float x = 5.5f + 2.5f * std::sin(0.05f * float(n) + float(i));
  return {side * x, 0.9f, 30.0f + 32.0f * float(i)};
}

// A small fixed LCG: the same level on every machine and run.
struct Lcg {
  uint32_t s = 12345u;
  float next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  }
};

std::vector<kr::BodyDesc> levelDescs() {
  std::vector<kr::BodyDesc> out;
  kr::BodyDesc ground;
  ground.halfExtents = {10.0f, 0.5f, 1000.0f};
  ground.position = {0.0f, -0.5f, 1000.0f};
  out.push_back(ground);
  for (float side : {-1.0f, 1.0f}) {
    kr::BodyDesc wall;
    wall.halfExtents = {0.5f, 1.0f, 1000.0f};
    wall.position = {side * 10.5f, 1.0f, 1000.0f};
    out.push_back(wall);
  }
  Lcg rng;
  for (int i = 0; i < 500; ++i) {
    kr::BodyDesc box;
    const float side = (i % 2 == 0) ? -1.0f : 1.0f;
    box.halfExtents = {0.3f + 0.6f * rng.next(), 0.5f, 0.1f + 0.3f * rng.next()};
    box.position = {side * (2.0f + 6.5f * rng.next()), 0.5f, 10.0f + 3.95f * static_cast<float>(i)};
    out.push_back(box);
  }
  for (int i = 0; i < 300; ++i) {
    kr::BodyDesc coin;
    coin.halfExtents = {0.4f, 0.4f, 0.4f};
    coin.position = {0.0f, 0.5f, 5.0f + 6.6f * static_cast<float>(i)};
    coin.trigger = true;
    out.push_back(coin);
  }
  for (int i = 0; i < kWalkers; ++i) {
    kr::BodyDesc walker;
    walker.kind = kr::BodyKind::Kinematic;
    walker.shape = kr::ShapeKind::Capsule;
    walker.radius = 0.4f;
    walker.height = 1.8f;
    walker.position = walkerAt(i, 0);
    out.push_back(walker);
  }
  kr::BodyDesc ball;
  ball.kind = kr::BodyKind::Dynamic;
  ball.shape = kr::ShapeKind::Sphere;
  ball.radius = kBallRadius;
  ball.position = kBallStart;
  ball.continuous = true;
  out.push_back(ball);  // last
  return out;
}

// Walker i's course.
struct Pacing final : kr::Course {
  int i = 0;
  void poseAfter(long steps, glm::vec3& position, glm::quat& rotation, bool& jump) const override {
    position = walkerAt(i, steps);
    rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    jump = false;
  }
  kr::CourseBounds bounds() const {
    const glm::vec3 at = walkerAt(i, 0);
    const float side = at.x < 0 ? -1.0f : 1.0f;
    kr::CourseBounds b;
    b.min = {side > 0 ? 3.0f : -8.0f, at.y, at.z};
    b.max = {side > 0 ? 8.0f : -3.0f, at.y, at.z};
    b.min -= glm::vec3(0.05f);
    b.max += glm::vec3(0.05f);
    b.stepMove = 0.2f;  // 2.5 * 0.05 a step at most
    return b;
  }
};

// The wrapper's world.
struct WrappedLevel {
  kr::PhysicsWorld world;
  kr::BodyId ball = kr::kNoBody;
  std::vector<Pacing> courses = std::vector<Pacing>(kWalkers);
  long steps = 0;
  size_t events = 0;
  WrappedLevel() {
    std::vector<kr::BodyDesc> descs = levelDescs();
    ball = world.add(descs.back());
    descs.pop_back();
    int walker = 0;
    for (const kr::BodyDesc& d : descs) {
      kr::BodyId id = world.add(d);
      if (d.kind != kr::BodyKind::Kinematic) continue;
      courses[walker].i = walker;
      world.setCourse(id, &courses[walker], courses[walker].bounds());
      ++walker;
    }
  }
  void step() {
    ++steps;
    if (world.position(ball).z > kCourseEnd) world.setPosition(ball, kBallStart);
    world.setVelocity(ball, {0.0f, 0.0f, kSpeed});
    world.step(kDt);
    events += world.begun().size();
  }
  glm::vec3 ballPosition() const { return world.position(ball); }
};

// The same world in bare Bullet, configured as PhysicsWorld configures it.
struct RawLevel {
  btDefaultCollisionConfiguration config;
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;  // as PhysicsWorld: exact sphere-box contacts
  btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  btRigidBody* ball = nullptr;
  std::vector<btDefaultMotionState*> walkers;
  long steps = 0;

  RawLevel() {
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    world.setForceUpdateAllAabbs(false);
    broadphase.m_cupdates = 100;
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    std::vector<kr::BodyDesc> descs = levelDescs();
    descs.insert(descs.begin(), descs.back());  // the ball first, as above
    descs.pop_back();
    for (const kr::BodyDesc& d : descs) {
      const bool dynamic = d.kind == kr::BodyKind::Dynamic;
      const bool kinematic = d.kind == kr::BodyKind::Kinematic;
      btCollisionShape* shape;
      if (d.shape == kr::ShapeKind::Sphere) {
        shape = new btSphereShape(d.radius);
      } else if (d.shape == kr::ShapeKind::Capsule) {
        shape = new btCapsuleShape(d.radius, d.height - 2.0f * d.radius);
      } else {
        shape = new btBoxShape(btVector3(d.halfExtents.x, d.halfExtents.y, d.halfExtents.z));
      }
      shapes.emplace_back(shape);
      const btTransform start(
          btQuaternion(d.rotation.x, d.rotation.y, d.rotation.z, d.rotation.w).normalized(),
          btVector3(d.position.x, d.position.y, d.position.z));
      motions.push_back(std::make_unique<btDefaultMotionState>(start));
      const btScalar mass = dynamic ? d.mass : 0.0f;
      btVector3 inertia(0, 0, 0);
      if (dynamic) shape->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, motions.back().get(), shape, inertia);
      info.m_friction = d.friction;
      info.m_restitution = d.restitution;
      info.m_linearDamping = d.linearDamping;
      info.m_angularDamping = d.angularDamping;
      bodies.push_back(std::make_unique<btRigidBody>(info));
      btRigidBody* rb = bodies.back().get();
      if (d.trigger)
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      if (kinematic) {
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setActivationState(DISABLE_DEACTIVATION);
        walkers.push_back(motions.back().get());
      }
      if (dynamic) {
        rb->setActivationState(DISABLE_DEACTIVATION);
        rb->setCcdMotionThreshold(d.radius * 0.5f);
        rb->setCcdSweptSphereRadius(d.radius * 0.9f);
        ball = rb;
      }
      world.addRigidBody(rb);
    }
  }
  ~RawLevel() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  void step() {
    if (ball->getWorldTransform().getOrigin().z() > kCourseEnd) {
      btTransform t = ball->getWorldTransform();
      t.setOrigin(btVector3(kBallStart.x, kBallStart.y, kBallStart.z));
      ball->setCenterOfMassTransform(t);
      ball->getMotionState()->setWorldTransform(t);
      world.updateSingleAabb(ball);
      ball->activate(true);
    }
    ball->setLinearVelocity(btVector3(0.0f, 0.0f, kSpeed));
    ++steps;
    for (size_t i = 0; i < walkers.size(); ++i) {
      const glm::vec3 at = walkerAt(int(i), steps);
      walkers[i]->setWorldTransform(
          btTransform(btQuaternion(0.0f, 0.0f, 0.0f, 1.0f).normalized(), btVector3(at.x, at.y, at.z)));
    }
    world.stepSimulation(kDt, 0);
  }
  glm::vec3 ballPosition() const {
    const btVector3& p = ball->getWorldTransform().getOrigin();
    return {p.x(), p.y(), p.z()};
  }
};

void BM_PhysicsWorldStep(benchmark::State& state) {
  WrappedLevel level;
  for (auto _ : state) level.step();
  state.counters["events"] =
      benchmark::Counter(static_cast<double>(level.events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMicrosecond);

void BM_BareBulletStep(benchmark::State& state) {
  RawLevel level;
  for (auto _ : state) level.step();
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

// Prints the runs as usual, then the wrapper's time over the bare one (medians when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only on a terminal: a custom display reporter does not read --benchmark_color.
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string& name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        median_[name] = r.GetAdjustedCPUTime();
      } else if (r.run_type == Run::RT_Iteration) {
        single_[name] = r.GetAdjustedCPUTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double wrapped = pick("BM_PhysicsWorldStep"), bare = pick("BM_BareBulletStep");
    if (wrapped > 0.0 && bare > 0.0) {
      std::printf("PhysicsWorld::step %.2f us, bare stepSimulation %.2f us: ratio %.3f\n", wrapped, bare,
                  wrapped / bare);
    }
  }

 private:
  double pick(const std::string& name) const {
    if (auto it = median_.find(name); it != median_.end()) return it->second;
    if (auto it = single_.find(name); it != single_.end()) return it->second;
    return 0.0;
  }
  std::map<std::string, double> median_, single_;
};

// The two worlds must be the same world, or the ratio means nothing: same inputs, same ball.
bool sameWorlds() {
  WrappedLevel wrapped;
  RawLevel raw;
  for (int i = 0; i < 4000; ++i) {  // more than one lap, through the reset
    wrapped.step();
    raw.step();
    if (wrapped.ballPosition() != raw.ballPosition()) {
      std::fprintf(stderr, "the wrapped and bare worlds part at step %d\n", i);
      return false;
    }
  }
  std::printf("wrapped and bare worlds agree over 4000 steps; %zu events (ball at z=%.1f)\n", wrapped.events,
              wrapped.ballPosition().z);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!sameWorlds()) return 1;
  // Repeated by default, as the two figures differ by less than a busy machine's noise; flags given
  // on the command line come later and win.
  std::vector<char*> args(argv, argv + argc);
  std::string reps = "--benchmark_repetitions=9", aggregates = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {reps.data(), aggregates.data()});
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

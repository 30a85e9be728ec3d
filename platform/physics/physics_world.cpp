// The world's step: the window first, then the walkers Bullet sees, one Bullet step, the events.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <chrono>

#include "platform/physics/world_parts.h"

namespace kr {
namespace {

// How far round a dynamic body Bullet must see: its collider, this much more, and as many of its
// steps ahead (whatever the way it goes). Anything that could touch it within a few steps is in.
constexpr btScalar kNear = 6.0f, kStepsAhead = 4.0f;

}  // namespace

PhysicsWorld::Impl::Impl() {
  world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Static bodies move only by teleport, which updates their bounds itself; without this Bullet
  // recomputes the bounds of every static body it sees each step.
  world.setForceUpdateAllAabbs(false);
  // The broadphase checks every pair for separation after each step, whatever number of new
  // overlaps the step found (by default a share of them, led by that number).
  broadphase.m_cupdates = 100;
  boxSphere.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
}

PhysicsWorld::PhysicsWorld(glm::vec3 gravity) : impl_(std::make_unique<Impl>()) {
  impl_->world.setGravity(toBt(gravity));
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setTimer(double* seconds) {
  impl_->timer = seconds;
}

void PhysicsWorld::stepBulletOnly(float dt) {
  if (dt > 0) impl_->world.stepSimulation(dt, 0);
}

void PhysicsWorld::step(float dt) {
  if (!(dt > 0.0f)) return;
  Impl& w = *impl_;
  w.settleCourses();  // before the window brings walkers in

  w.sights.clear();
  for (const Body* d : w.dynamics) {
    const btRigidBody& rb = *d->rigid;
    w.sights.push_back({rb.getWorldTransform().getOrigin(),
                        d->reach + kNear + kStepsAhead * rb.getLinearVelocity().length() * dt});
  }
  w.window.look(w.sights, w.entering, w.leaving);
  for (Body* b : w.leaving) w.leave(*b);
  if (!w.entering.empty()) {
    std::sort(w.entering.begin(), w.entering.end(),
              [](const Body* x, const Body* y) { return x->id < y->id; });
    for (Body* b : w.entering) w.enter(*b);
  }

  w.advanceCourses();
  for (Body* body : w.steppedMoving) {
    body->previous = body->rigid->getWorldTransform();
    // The pose before the step is the one shown after the last step, converted already.
    body->previousShown = body->nowShown;
    body->shownPrevious = body->shownNow;
    body->turnedPrevious = body->turnedNow;
    body->nowShown = false;
  }
  // maxSubSteps 0: exactly one internal step of dt, and no interpolation of motion states.
  if (w.timer) {
    const auto start = std::chrono::steady_clock::now();
    w.world.stepSimulation(dt, 0);
    *w.timer += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  } else {
    w.world.stepSimulation(dt, 0);
  }
  w.collectEvents();
  ++w.stepsDone;
  w.lastDt = dt;
}

void PhysicsWorld::setGravity(glm::vec3 gravity) {
  impl_->world.setGravity(toBt(gravity));
  for (auto& body : impl_->bodies)
    if (body && body->kind == BodyKind::Dynamic) body->rigid->setGravity(toBt(gravity));
}

}  // namespace kr

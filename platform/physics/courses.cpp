// Walkers on a course: the world counts the steps each course makes, moves the walkers Bullet sees
// along them, and works out the pose of the others from the count when something reads them.
#include <algorithm>
#include <cstring>

#include "platform/physics/world_parts.h"

namespace kr {

btTransform PhysicsWorld::Impl::poseOf(const Body& body, long steps, bool& jump) const {
  glm::vec3 position;
  glm::quat rotation;
  body.course->poseAfter(steps, position, rotation, jump);
  if (!body.posed || std::memcmp(&rotation, &body.posedRotation, sizeof rotation) != 0) {
    body.posed = true;
    body.posedRotation = rotation;
    body.posedBasis.setRotation(toBt(rotation).normalized());
  }
  return btTransform(body.posedBasis, toBt(position));
}

// A walker out of Bullet, brought up to the last world step as moving it each step would have left
// it: at the pose of the steps made by then, the one before as its previous (the same after a jump,
// or when it made no step), its velocity that of the last step (worked out when asked).
void PhysicsWorld::Impl::catchUp(const Body& body) const {
  const uint64_t now = stepsDone;
  if (body.posedAt == now) return;
  const Course& c = *body.course;
  const long made = c.madeBy(now), before = c.madeBy(now - 1);
  if (made == c.madeBy(body.posedAt)) {
    body.previous = body.rigid->getWorldTransform();  // it stood still
  } else {
    bool jump = false, unused = false;
    const btTransform at = poseOf(body, made, jump);
    if (jump || before == made)
      body.previous = at;
    else if (body.posedAt == now - 1)
      body.previous = body.rigid->getWorldTransform();
    else
      body.previous = poseOf(body, before, unused);
    body.rigid->setWorldTransform(at);
    body.motion->setWorldTransform(at);
  }
  body.velocityStale = true;
  body.previousShown = body.nowShown = false;
  body.posedAt = now;
}

void PhysicsWorld::Impl::settle(Body& body) {
  Course& c = *body.course;
  c.made_ = c.madeBy(stepsDone);
  c.since_ = stepsDone;
  c.runs_ = c.running();
}

void PhysicsWorld::Impl::settleCourses() {
  if (!recheckCourses) return;
  recheckCourses = false;
  for (Body* b : coursed) {
    if (!b->inBullet) catchUp(*b);  // before the count changes form
    settle(*b);
  }
}

void PhysicsWorld::Impl::advanceCourses() {
  // The walkers Bullet sees make their step through Bullet, which moves a kinematic body to the
  // pose in its motion state.
  for (Body* b : steppedMoving) {
    if (b->course == nullptr || !b->course->runs_) continue;
    bool jump = false;
    const btTransform to = poseOf(*b, b->course->madeBy(stepsDone + 1), jump);
    if (jump)
      teleport(*b, to);  // a path that starts again: no sweep across the road
    else
      b->motion->setWorldTransform(to);
  }
}

void PhysicsWorld::setCourse(BodyId id, Course* course, const CourseBounds& bounds) {
  Body* b = impl_->current(id);
  if (b == nullptr || b->kind != BodyKind::Kinematic) return;
  if (b->course) {
    impl_->settle(*b);
    b->course->runs_ = false;
    b->course->worldSteps_ = nullptr;
    std::erase(impl_->coursed, b);
  }
  if (b->windowed) impl_->window.remove(b);
  b->windowed = false;
  b->course = course;
  b->courseBounds = bounds;
  if (course == nullptr) {
    if (!b->inBullet) impl_->enter(*b);
    return;
  }
  course->worldSteps_ = &impl_->stepsDone;
  course->made_ = 0;
  course->since_ = impl_->stepsDone;
  course->runs_ = course->running();
  b->posedAt = impl_->stepsDone;
  impl_->coursed.insert(std::lower_bound(impl_->coursed.begin(), impl_->coursed.end(), b,
                                         [](const Body* x, const Body* y) { return x->id < y->id; }),
                        b);
  b->windowed = true;
  btVector3 min, max;
  impl_->windowBox(*b, min, max);
  impl_->window.add(b, min, max, b->inBullet);
}

void PhysicsWorld::coursesMaySwitch() {
  impl_->recheckCourses = true;
}

}  // namespace kr

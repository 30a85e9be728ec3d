// Bodies: adding and removing them, their poses and velocities, and moving them by hand.
#include <LinearMath/btTransformUtil.h>

#include <algorithm>

#include "platform/physics/world_parts.h"

namespace kr {
namespace {

void insertById(std::vector<Body*>& list, Body* body) {
  list.insert(std::lower_bound(list.begin(), list.end(), body,
                               [](const Body* x, const Body* y) { return x->id < y->id; }),
              body);
}

}  // namespace

void PhysicsWorld::Impl::resolveVelocity(const Body& body, float dt) {
  if (!body.velocityStale) return;
  body.velocityStale = false;
  btVector3 linear(0, 0, 0), angular(0, 0, 0);
  if (dt > 0)
    btTransformUtil::calculateVelocity(body.previous, body.rigid->getWorldTransform(), dt, linear, angular);
  body.rigid->setLinearVelocity(linear);
  body.rigid->setAngularVelocity(angular);
  body.rigid->setInterpolationLinearVelocity(linear);
  body.rigid->setInterpolationAngularVelocity(angular);
}

void PhysicsWorld::Impl::windowBox(const Body& body, btVector3& min, btVector3& max) const {
  if (body.course) {
    const btScalar r = body.reach + body.courseBounds.stepMove;
    min = toBt(body.courseBounds.min) - btVector3(r, r, r);
    max = toBt(body.courseBounds.max) + btVector3(r, r, r);
  } else {
    body.shape->getAabb(body.rigid->getWorldTransform(), min, max);
  }
}

void PhysicsWorld::Impl::addToBullet(Body& body) {
  const int gid = broadphase.m_gid;
  broadphase.m_gid = static_cast<int>(body.id) - 1;  // the broadphase counts one up for the new proxy
  world.addRigidBody(body.rigid.get());
  broadphase.m_gid = gid;
  body.inBullet = true;
}

void PhysicsWorld::Impl::enter(Body& body) {
  btRigidBody& rb = *body.rigid;
  if (body.course) {
    catchUp(body);
    resolveVelocity(body, lastDt);
    // Bullet reads a kinematic body's next pose from its motion state: until its course moves it, here.
    body.motion->setWorldTransform(rb.getWorldTransform());
  }
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  addToBullet(body);
  if (body.kind != BodyKind::Static) insertById(steppedMoving, &body);
}

void PhysicsWorld::Impl::leave(Body& body) {
  world.removeRigidBody(body.rigid.get());  // also frees its pairs' manifolds
  body.inBullet = false;
  body.posedAt = stepsDone;
  body.velocityStale = false;  // Bullet's own, from the last step
  std::erase(steppedMoving, &body);
  dropPairsOf(body.id);
}

void PhysicsWorld::Impl::keepInBullet(Body& body) {
  if (body.windowed) {
    window.remove(&body);
    body.windowed = false;
  }
  if (!body.inBullet) enter(body);
}

void PhysicsWorld::Impl::teleport(Body& body, const btTransform& t) {
  btRigidBody& rb = *body.rigid;
  resolveVelocity(body, lastDt);  // a teleport keeps the velocity of the last step, as in Bullet
  if (body.kind == BodyKind::Dynamic) {
    rb.setCenterOfMassTransform(t);  // world and interpolation transforms, inertia tensor
  } else {
    rb.setWorldTransform(t);
    // A kinematic body's velocity is derived from the interpolation transform: no jump.
    rb.setInterpolationWorldTransform(t);
  }
  body.motion->setWorldTransform(t);
  body.previous = t;
  body.previousShown = body.nowShown = false;
  if (body.inBullet) world.updateSingleAabb(&rb);
  if (body.windowed && !body.course) {  // a static body stands somewhere else
    window.remove(&body);
    btVector3 min, max;
    windowBox(body, min, max);
    window.add(&body, min, max, body.inBullet);
  }
  rb.activate(true);
}

PhysicsWorld::Impl::~Impl() {
  // Bodies leave the world before it (and the shapes they point at) go away.
  for (auto it = bodies.rbegin(); it != bodies.rend(); ++it)
    if (*it && (*it)->inBullet) world.removeRigidBody((*it)->rigid.get());
  bodies.clear();
}

BodyId PhysicsWorld::add(const BodyDesc& desc) {
  auto body = std::make_unique<Body>();
  body->id = impl_->nextId++;
  // A trigger never pushes back, so it cannot be simulated as a dynamic body: it stays where it is put.
  body->kind = desc.trigger && desc.kind == BodyKind::Dynamic ? BodyKind::Kinematic : desc.kind;
  if (desc.shape == ShapeKind::Mesh) body->kind = BodyKind::Static;  // Bullet's meshes stand still
  body->trigger = desc.trigger;
  body->user = desc.user;

  float sweepRadius = 0;  // the largest sphere inside the shape, for CCD
  if (desc.shape == ShapeKind::Mesh) {
    body->shape = makeMeshShape(desc.mesh.get(), body->parts);
  } else if (desc.shape == ShapeKind::Sphere) {
    body->shape = std::make_unique<btSphereShape>(desc.radius);
    sweepRadius = desc.radius;
  } else if (desc.shape == ShapeKind::Capsule) {
    // Bullet's height is the distance between the centres of the two caps.
    const btScalar between = std::max(0.0f, desc.height - 2.0f * desc.radius);
    if (desc.axis == 0)
      body->shape = std::make_unique<btCapsuleShapeX>(desc.radius, between);
    else if (desc.axis == 2)
      body->shape = std::make_unique<btCapsuleShapeZ>(desc.radius, between);
    else
      body->shape = std::make_unique<btCapsuleShape>(desc.radius, between);
    sweepRadius = desc.radius;
  } else {
    body->shape = std::make_unique<btBoxShape>(toBt(desc.halfExtents));
    sweepRadius = std::min({desc.halfExtents.x, desc.halfExtents.y, desc.halfExtents.z});
  }

  const btTransform start(toBt(desc.rotation).normalized(), toBt(desc.position));
  body->previous = start;
  body->motion = std::make_unique<btDefaultMotionState>(start);

  const bool dynamic = body->kind == BodyKind::Dynamic;
  const btScalar mass = dynamic ? (desc.mass > 0.0f ? desc.mass : 1.0f) : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (dynamic) body->shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, body->motion.get(), body->shape.get(), inertia);
  info.m_friction = desc.friction;
  info.m_restitution = desc.restitution;
  info.m_linearDamping = desc.linearDamping;
  info.m_angularDamping = desc.angularDamping;
  body->rigid = std::make_unique<btRigidBody>(info);
  btRigidBody& rb = *body->rigid;
  rb.setUserPointer(body.get());

  int flags = rb.getCollisionFlags();
  if (body->kind == BodyKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (desc.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (desc.shape == ShapeKind::Mesh)
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;  // smoothInnerEdges
  rb.setCollisionFlags(flags);
  // Moving bodies never sleep: a stopped ball still reports its contacts.
  if (body->kind != BodyKind::Static) rb.setActivationState(DISABLE_DEACTIVATION);
  if (dynamic && desc.lockRotation) rb.setAngularFactor(0.0f);
  if (dynamic && desc.continuous && sweepRadius > 0.0f) {
    // Sweep once the body moves more than half its radius in a step; the swept sphere stays
    // inside the body so that ground it merely rests on does not stop it.
    rb.setCcdMotionThreshold(sweepRadius * 0.5f);
    rb.setCcdSweptSphereRadius(sweepRadius * 0.9f);
  }

  btVector3 centre;
  body->shape->getBoundingSphere(centre, body->reach);
  body->reach += centre.length();

  // Every body starts in Bullet's world, in the order of adding; the first step's look sends those
  // far from every dynamic body out again.
  Body* b = body.get();
  impl_->addToBullet(*b);
  if (b->kind == BodyKind::Static) {
    b->windowed = true;
    btVector3 min, max;
    impl_->windowBox(*b, min, max);
    impl_->window.add(b, min, max, true);
  } else {
    if (dynamic) impl_->dynamics.push_back(b);
    impl_->moving.push_back(b);
    impl_->movingUsers.push_back(b->user);
    impl_->steppedMoving.push_back(b);
  }
  impl_->window.lookAgain();
  impl_->bodies.push_back(std::move(body));
  ++impl_->bodyCount;
  return b->id;
}

void PhysicsWorld::remove(BodyId id) {
  Body* body = impl_->find(id);
  if (body == nullptr) return;
  if (body->course) {
    if (!body->inBullet) impl_->catchUp(*body);  // its count settles as of the last step
    impl_->settle(*body);
    body->course->runs_ = false;
    body->course->worldSteps_ = nullptr;
  }
  if (body->inBullet) impl_->world.removeRigidBody(body->rigid.get());  // also frees the pair's manifolds
  if (body->windowed) impl_->window.remove(body);
  impl_->window.lookAgain();
  for (std::vector<Body*>* list : {&impl_->dynamics, &impl_->steppedMoving, &impl_->coursed})
    std::erase(*list, body);
  const auto at = std::find(impl_->moving.begin(), impl_->moving.end(), body);
  if (at != impl_->moving.end()) {
    impl_->movingUsers.erase(impl_->movingUsers.begin() + (at - impl_->moving.begin()));
    impl_->moving.erase(at);
  }
  impl_->dropPairsOf(id);
  impl_->bodies[id].reset();
  --impl_->bodyCount;
}

size_t PhysicsWorld::bodyCount() const {
  return impl_->bodyCount;
}

size_t PhysicsWorld::steppedBodyCount() const {
  return static_cast<size_t>(impl_->world.getNumCollisionObjects());
}

const std::vector<void*>& PhysicsWorld::movingUsers() const {
  return impl_->movingUsers;
}

glm::vec3 PhysicsWorld::position(BodyId id) const {
  const Body* b = impl_->current(id);
  return b ? toGlm(b->rigid->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::rotation(BodyId id) const {
  const Body* b = impl_->current(id);
  return b ? toGlm(b->rigid->getWorldTransform().getRotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

glm::vec3 PhysicsWorld::previousPosition(BodyId id) const {
  const Body* b = impl_->current(id);
  return b ? toGlm(b->previous.getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::previousRotation(BodyId id) const {
  const Body* b = impl_->current(id);
  return b ? toGlm(b->previous.getRotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PhysicsWorld::poses(BodyId id, glm::vec3& previousPosition, glm::quat& previousRotation,
                         glm::vec3& position, glm::quat& rotation) const {
  const Body* b = impl_->current(id);
  if (b == nullptr) {
    previousPosition = position = glm::vec3(0.0f);
    previousRotation = rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return;
  }
  if (!b->previousShown) {
    b->shownPrevious = toGlm(b->previous.getOrigin());
    b->turnedPrevious = toGlm(b->previous.getRotation());
    b->previousShown = true;
  }
  if (!b->nowShown) {
    const btTransform& now = b->rigid->getWorldTransform();
    b->shownNow = toGlm(now.getOrigin());
    b->turnedNow = toGlm(now.getRotation());
    b->nowShown = true;
  }
  previousPosition = b->shownPrevious;
  previousRotation = b->turnedPrevious;
  position = b->shownNow;
  rotation = b->turnedNow;
}

void PhysicsWorld::setPose(BodyId id, glm::vec3 position, glm::quat rotation) {
  Body* b = impl_->current(id);
  if (b == nullptr) return;
  if (b->course) impl_->keepInBullet(*b);
  impl_->teleport(*b, btTransform(toBt(rotation).normalized(), toBt(position)));
}

void PhysicsWorld::setPosition(BodyId id, glm::vec3 position) {
  Body* b = impl_->current(id);
  if (b == nullptr) return;
  if (b->course) impl_->keepInBullet(*b);
  btTransform t = b->rigid->getWorldTransform();
  t.setOrigin(toBt(position));
  impl_->teleport(*b, t);
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
  const Body* b = impl_->current(id);
  if (b == nullptr) return glm::vec3(0.0f);
  Impl::resolveVelocity(*b, impl_->lastDt);
  return toGlm(b->rigid->getLinearVelocity());
}

void PhysicsWorld::setVelocity(BodyId id, glm::vec3 velocity) {
  Body* b = impl_->find(id);
  if (b == nullptr || b->kind != BodyKind::Dynamic) return;
  // No waking: moving bodies never sleep (see add).
  b->rigid->setLinearVelocity(toBt(velocity));
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
  const Body* b = impl_->current(id);
  if (b == nullptr) return glm::vec3(0.0f);
  Impl::resolveVelocity(*b, impl_->lastDt);
  return toGlm(b->rigid->getAngularVelocity());
}

void PhysicsWorld::setAngularVelocity(BodyId id, glm::vec3 velocity) {
  Body* b = impl_->find(id);
  if (b == nullptr || b->kind != BodyKind::Dynamic) return;
  b->rigid->setAngularVelocity(toBt(velocity));
}

void PhysicsWorld::addVelocityChange(BodyId id, glm::vec3 delta) {
  Body* b = impl_->find(id);
  if (b == nullptr || b->kind != BodyKind::Dynamic) return;
  b->rigid->setLinearVelocity(b->rigid->getLinearVelocity() + toBt(delta));
}

void PhysicsWorld::moveKinematic(BodyId id, glm::vec3 position, glm::quat rotation) {
  Body* b = impl_->current(id);
  if (b == nullptr || b->kind != BodyKind::Kinematic) return;
  if (b->course) impl_->keepInBullet(*b);
  // Bullet reads a kinematic body's next pose from its motion state at the start of the step.
  b->motion->setWorldTransform(btTransform(toBt(rotation).normalized(), toBt(position)));
}

void PhysicsWorld::bounds(BodyId id, glm::vec3& min, glm::vec3& max) const {
  const Body* b = impl_->current(id);
  if (b == nullptr) {
    min = max = glm::vec3(0.0f);
    return;
  }
  btVector3 lo, hi;
  b->shape->getAabb(b->rigid->getWorldTransform(), lo, hi);
  min = toGlm(lo);
  max = toGlm(hi);
}

}  // namespace kr

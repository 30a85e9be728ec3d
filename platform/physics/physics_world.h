// The physics world: Bullet behind a small interface of bodies, colliders, triggers and contact
// events. Events are collected by comparing this step's touching pairs with the last step's, and
// are handed out after the step, never from inside Bullet. Bullet sees only the bodies near a
// dynamic body (window.h); every body reads, moves and reports the same whether it sees them or not.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/course.h"

namespace kr {

using BodyId = uint32_t;
constexpr BodyId kNoBody = 0;

enum class BodyKind { Static, Dynamic, Kinematic };
enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// Ground and walls of any shape (a bend, a rise, a bridge): triangles between corners given in the
// body's own frame, three corner indices a triangle. Static bodies only. meshProblem() says what is
// wrong with one (empty when nothing is); a world given a bad mesh leaves out the triangles at fault.
struct TriangleMesh {
  std::vector<glm::vec3> corners;
  std::vector<uint32_t> triangles;
};
std::string meshProblem(const TriangleMesh& mesh);

struct BodyDesc {
  BodyKind kind = BodyKind::Static;
  ShapeKind shape = ShapeKind::Box;
  glm::vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;          // sphere, capsule
  float height = 2.0f;          // capsule: from tip to tip, caps included
  int axis = 1;                 // capsule: the long axis, 0 x, 1 y, 2 z
  // Mesh: shared, as bodies of one shape may be many; a body of another kind with a mesh is static.
  std::shared_ptr<const TriangleMesh> mesh;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float mass = 1.0f;      // dynamic bodies only
  float friction = 0.0f;  // 0 by default: a driven ball climbs walls through friction
  float restitution = 0.0f;
  float linearDamping = 0.0f;
  float angularDamping = 0.0f;
  bool trigger = false;  // a volume that reports entries and never pushes back
  bool lockRotation = false;
  bool continuous = false;  // swept collision for fast small bodies, against tunnelling
  void* user = nullptr;     // handed back in events (the engine stores its Object here)
};

struct PairEvent {
  void* a = nullptr;
  void* b = nullptr;
  bool trigger = false;  // at least one of the two is a trigger volume
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(glm::vec3 gravity = {0.0f, -9.81f, 0.0f});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Ids count up from 1 in the order of adding and are never reused. A trigger of kind Dynamic is
  // made Kinematic (it would fall through everything); a dynamic body's mass <= 0 is taken as 1.
  BodyId add(const BodyDesc& desc);
  // Drops the body's pairs too, and its events from begun(). Unknown ids are ignored.
  void remove(BodyId id);
  size_t bodyCount() const;
  // How many of them Bullet's step visits: static bodies and walkers on a course far from every
  // dynamic body are left out of it until one comes near.
  size_t steppedBodyCount() const;

  // One Bullet step of exactly `dt` seconds (no internal sub-steps), then event collection.
  // A dt <= 0 does nothing.
  void step(float dt);
  // Bullet's own step and nothing else: no poses kept, no events (benchmarks measure our share).
  void stepBulletOnly(float dt);
  // Benchmarks: step() adds the seconds Bullet's own step takes to *seconds (null: no timing).
  void setTimer(double* seconds);
  // Pairs that began touching (contact distance within 0.01) in the last step, in a stable order.
  // `a` is the body added first; pairs are sorted by a's id, then b's. Never two static bodies or
  // two triggers. The list changes when a body is removed: copy it before handling events.
  const std::vector<PairEvent>& begun() const;

  // An unknown id reads as zero (identity rotation) and is ignored by the setters. The velocity
  // setters act on dynamic bodies only: a kinematic body's velocity comes from how it is moved.

  glm::vec3 position(BodyId id) const;
  glm::quat rotation(BodyId id) const;
  // The pose before the last step, for drawing between steps.
  glm::vec3 previousPosition(BodyId id) const;
  glm::quat previousRotation(BodyId id) const;
  // Both poses at once, for placing bodies between steps.
  void poses(BodyId id, glm::vec3& previousPosition, glm::quat& previousRotation, glm::vec3& position,
             glm::quat& rotation) const;
  // Teleports the body (previous pose too, so it is not drawn sliding). A walker placed or moved by
  // hand (these and moveKinematic) stays in Bullet's step until it is put on its course again.
  void setPose(BodyId id, glm::vec3 position, glm::quat rotation);
  void setPosition(BodyId id, glm::vec3 position);
  glm::vec3 velocity(BodyId id) const;
  void setVelocity(BodyId id, glm::vec3 velocity);
  glm::vec3 angularVelocity(BodyId id) const;
  void setAngularVelocity(BodyId id, glm::vec3 velocity);
  // A change of velocity that ignores mass.
  void addVelocityChange(BodyId id, glm::vec3 delta);
  // Where a kinematic body will be at the end of the next step. Called before step(): Bullet
  // derives the body's velocity from the move, so bodies it meets on the way are pushed and
  // reported exactly. Ignored for other kinds of body.
  void moveKinematic(BodyId id, glm::vec3 position, glm::quat rotation);
  // Puts a kinematic body on a course (null: off it). The course is not owned and must outlive the
  // body or be taken off first. Ignored for other kinds of body.
  void setCourse(BodyId id, Course* course, const CourseBounds& bounds);
  // A course's running() may have changed (a walker switched on or off, or removed): the world
  // asks every course again before the next step.
  void coursesMaySwitch();
  // What the bodies that move (dynamic and kinematic) were added with as `user`, in the order of
  // adding: drawing places each between its two poses every frame.
  const std::vector<void*>& movingUsers() const;
  // How far the body could go on a straight move from `from` to `to`, turned by `rotation` all the
  // way, before it meets a wall: the share of the move, 1 when nothing stands in the way. A wall is
  // any static body that is not a trigger, met on a face that is more upright than not; the ground
  // under the body (and a slope) is not in the way, nor anything it overlaps at `from`. Bullet need
  // not see the walls (the window has no say). An unknown id, or a mesh, is never stopped.
  float clearShare(BodyId id, glm::vec3 from, glm::vec3 to, glm::quat rotation) const;
  // The world-space box around the body's collider.
  void bounds(BodyId id, glm::vec3& min, glm::vec3& max) const;
  void setGravity(glm::vec3 gravity);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kr

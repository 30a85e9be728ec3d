// The physics world: Bullet behind a small interface of bodies, colliders, triggers and contact
// events. Events are collected by comparing this step's touching pairs with the last step's, and
// are handed out after the step, never from inside Bullet.
#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace kr {

using BodyId = uint32_t;
constexpr BodyId kNoBody = 0;

enum class BodyKind { Static, Dynamic, Kinematic };
enum class ShapeKind { Box, Sphere, Capsule };

struct BodyDesc {
  BodyKind kind = BodyKind::Static;
  ShapeKind shape = ShapeKind::Box;
  glm::vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;          // sphere, capsule
  float height = 2.0f;          // capsule: from tip to tip, caps included
  int axis = 1;                 // capsule: the long axis, 0 x, 1 y, 2 z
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

// The way a kinematic body goes step by step when the game can say where it is after any number of
// steps (a walker on its path). The world moves such a body itself: each step in which the course
// runs it makes one more step of it. While the body is far from every dynamic body the world does
// not move it at all: it works its pose out from the count of steps when something reads the body
// or when the body could come near, and it reads exactly as a body moved every step would.
// A course belongs to one body.
class Course {
 public:
  virtual ~Course() = default;
  // The pose after `steps` steps along the course, and whether the body is put there at once (a
  // teleport, as a path that starts again) rather than moved there through the step.
  virtual void poseAfter(long steps, glm::vec3& position, glm::quat& rotation, bool& jump) const = 0;
  // Whether the course makes the coming step (its walker is switched on). Asked when the body is put
  // on its course and after coursesMaySwitch(); the world keeps the answer until then.
  virtual bool running() const { return true; }
  // The steps made along the course so far.
  long stepsMade() const;

 private:
  friend class PhysicsWorld;
  // The world's notes, kept here beside the game's own data: the last steps made, newest first
  // (`at`: the world step each is for), enough to work out the pose after the latest world step and
  // the one before it. While the body rests, the steps after the newest note are counted, not noted.
  struct Named {
    uint64_t at = 0;
    long steps = 0;
  };
  std::array<Named, 3> named_{};
  long made_ = 0;
  const uint64_t* worldSteps_ = nullptr;  // the world's count of its steps
  bool resting_ = false;
  // The steps made by the end of world step `at`, counted from the newest note while resting.
  long madeBy(uint64_t at) const { return named_[0].steps + static_cast<long>(at - named_[0].at); }
  void name(uint64_t at, long steps) {
    if (named_[0].at != at) {
      named_[2] = named_[1];
      named_[1] = named_[0];
    }
    named_[0] = {at, steps};
    made_ = steps;
  }
};

// Where a body on a course can be: every pose's centre lies in [min, max], and one step moves the
// centre at most `stepMove` (summed over the three axes; a jump aside).
struct CourseBounds {
  glm::vec3 min{0.0f}, max{0.0f};
  float stepMove = 0;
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
  // How many of them Bullet's step visits: kinematic and static bodies far from every dynamic body
  // are left out of it until one comes near (they move, read and report exactly as the others do).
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
  // Teleports the body (previous pose too, so it is not drawn sliding) and wakes it.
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
  // The body is on its course far from everything: the world neither moves nor reads it per step.
  // Its reads here are exact; whoever keeps a copy of its pose (the object it moves) must read again
  // before using it.
  bool resting(BodyId id) const;
  // What the bodies that move (dynamic and kinematic) were added with as `user`: the resting ones, or
  // the others. Written into `out` (cleared first), so that drawing visits only those it places.
  void movingUsers(bool resting, std::vector<void*>& out) const;
  // The world-space box around the body's collider.
  void bounds(BodyId id, glm::vec3& min, glm::vec3& max) const;
  void setGravity(glm::vec3 gravity);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kr

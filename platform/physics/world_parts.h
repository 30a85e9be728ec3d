// Inside the physics world: what its files share. Not for use outside platform/physics.
#pragma once
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/physics/window.h"

namespace kr {

inline btVector3 toBt(glm::vec3 v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion toBt(glm::quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 toGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline glm::quat toGlm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}

// Bullet's dispatcher, whose contact manifolds the world puts in one order before each solve: by the
// ids of their bodies. Bullet keeps them in the order their pairs happened to be found, which
// depends on when each body came into its world; the solver meets contacts in that order, and a ball
// against two things at once would move a hair differently for it.
class Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  void putManifoldsInOrder();
};

class World : public btDiscreteDynamicsWorld {
 public:
  World(Dispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
        btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), dispatcher_(dispatcher) {}
  void solveConstraints(btContactSolverInfo& info) override {
    dispatcher_->putManifoldsInOrder();
    btDiscreteDynamicsWorld::solveConstraints(info);
  }

 private:
  Dispatcher* dispatcher_;
};

// What a shape keeps beside it (a mesh's triangles), destroyed after it.
struct ShapeParts {
  virtual ~ShapeParts() = default;
};
// A mesh's shape (triangle_mesh.cpp); one with no good triangles meets nothing.
std::unique_ptr<btCollisionShape> makeMeshShape(const TriangleMesh* mesh, std::unique_ptr<ShapeParts>& parts);

// One body: its Bullet parts, both poses, and where it stands with the window and its course.
struct Body {
  BodyId id = kNoBody;
  BodyKind kind = BodyKind::Static;
  bool trigger = false;
  void* user = nullptr;
  float reach = 0;               // the radius of a sphere round the body's centre that holds its collider
  mutable btTransform previous;  // the pose before the last step
  // Both poses as the game reads them, converted from Bullet's once a step (drawing places a moving
  // body between them every frame).
  mutable glm::vec3 shownPrevious{0.0f}, shownNow{0.0f};
  mutable glm::quat turnedPrevious{1.0f, 0.0f, 0.0f, 0.0f}, turnedNow{1.0f, 0.0f, 0.0f, 0.0f};
  mutable bool previousShown = false, nowShown = false;

  bool inBullet = false;  // in Bullet's world: stepped, meets and is met
  // Dynamic bodies, kinematic bodies off a course and walkers placed by hand are always in Bullet;
  // the others are in it while the window says so.
  bool windowed = false;

  // On a course (which keeps its own count of steps).
  Course* course = nullptr;
  CourseBounds courseBounds;
  // Out of Bullet, a walker's stored pose is that after world step `posedAt`: reads bring it up to
  // the last step first. Its velocity, from the last step's move, is worked out when asked.
  mutable uint64_t posedAt = 0;
  mutable bool velocityStale = false;
  // The rotation of the course's last pose, bit for bit, and the basis made from it: along a leg a
  // walker keeps its heading, and the basis is not made again.
  mutable bool posed = false;
  mutable glm::quat posedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  mutable btMatrix3x3 posedBasis;

  // Declared in construction order: the rigid body goes first on destruction.
  std::unique_ptr<ShapeParts> parts;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> rigid;
};

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  // Bullet's pools of contact manifolds and collision algorithms are written through when the world
  // is made, 4096 of each by default: megabytes of pages touched before the first step. The window
  // keeps a few dozen pairs; past the pool Bullet takes ordinary allocations, with the same results.
  static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }

  // Bullet's parts, in construction order (destroyed in reverse, after the bodies).
  btDefaultCollisionConfiguration config{poolSizes()};
  // Bullet's default for sphere against box is GJK, whose error grows with the box: a ball rolling
  // on a 2000-long ground box sinks and hops by centimetres (and its contact flickers). The exact
  // sphere-box test keeps it at rest on the surface, whatever the box's size.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
  btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  World world{&dispatcher, &broadphase, &solver, &config};
  // Into Bullet's world with the body's id as its broadphase id, which orders each pair's two
  // bodies: the same pair reads the same way round, whenever its bodies came in.
  void addToBullet(Body& body);

  // --- bodies (bodies.cpp) ---
  // Indexed by id (ids count up from 1 and are never reused); a removed body leaves a null.
  std::vector<std::unique_ptr<Body>> bodies{1};
  size_t bodyCount = 0;
  std::vector<Body*> dynamics;
  std::vector<Body*> moving;         // dynamic and kinematic bodies, by id
  std::vector<void*> movingUsers;    // their users, in the same order
  std::vector<Body*> steppedMoving;  // those of them in Bullet, by id: their previous pose is kept per step
  BodyId nextId = 1;
  Body* find(BodyId id) const { return id < bodies.size() ? bodies[id].get() : nullptr; }
  // The body before a read: a walker out of Bullet brought up to the last step.
  Body* current(BodyId id) const {
    Body* b = find(id);
    if (b && b->course && !b->inBullet) catchUp(*b);
    return b;
  }
  void teleport(Body& body, const btTransform& t);
  // Into Bullet's world and out of it, for the window; and for good (a body the window no longer minds).
  void enter(Body& body);
  void leave(Body& body);
  void keepInBullet(Body& body);
  static void resolveVelocity(const Body& body, float dt);

  // --- courses (courses.cpp) ---
  std::vector<Body*> coursed;  // bodies on a course, by id
  bool recheckCourses = false;
  uint64_t stepsDone = 0;  // world steps so far
  float lastDt = 0;
  btTransform poseOf(const Body& body, long steps, bool& jump) const;
  void catchUp(const Body& body) const;
  // Before a step: courses asked again if they may have switched; then the walkers Bullet sees moved on.
  void settleCourses();
  void advanceCourses();
  void settle(Body& body);

  // --- the window (window.cpp) ---
  Window window;
  std::vector<Window::Sight> sights;     // this step's, reused
  std::vector<Body*> entering, leaving;  // reused
  // The box a body can be in: its collider's, or its course's with its reach round it.
  void windowBox(const Body& body, btVector3& min, btVector3& max) const;

  // --- contacts and events (contacts.cpp) ---
  struct Touch {
    uint64_t key;
    Body* a;  // the smaller id
    Body* b;
  };
  std::vector<uint64_t> touchingKeys;  // sorted, the pairs touching after the last step
  std::vector<Touch> scratch;          // this step's touches, reused
  std::vector<uint64_t> nextKeys;      // reused
  std::vector<PairEvent> begun;
  std::vector<uint64_t> begunKeys;  // parallel to begun, so a removal can drop its events
  void collectEvents();
  void dropPairsOf(BodyId id);

  double* timer = nullptr;  // benchmarks: where Bullet's step time is added
};

}  // namespace kr

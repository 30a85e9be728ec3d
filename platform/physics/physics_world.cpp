// Bullet behind PhysicsWorld. One Bullet step per step(), events from a diff of touching pairs.
#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <LinearMath/btTransformUtil.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <iterator>

namespace kr {
namespace {

// A contact point counts as touching within this distance; beyond it ground contact flickers.
constexpr btScalar kTouchDistance = 0.01f;

btVector3 toBt(glm::vec3 v) {
  return {v.x, v.y, v.z};
}
btQuaternion toBt(glm::quat q) {
  return {q.x, q.y, q.z, q.w};
}
glm::vec3 toGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
glm::quat toGlm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}

// A pair's key: the smaller id in the high half, so sorting keys orders pairs by (a, b).
uint64_t pairKey(BodyId a, BodyId b) {
  if (a > b) std::swap(a, b);
  return (uint64_t{a} << 32) | b;
}
BodyId keyFirst(uint64_t key) {
  return static_cast<BodyId>(key >> 32);
}
BodyId keySecond(uint64_t key) {
  return static_cast<BodyId>(key & 0xffffffffu);
}

// Bullet's world, with a way to set a static body aside: out of the list of bodies that each of its
// steps walks (bounds, activation, kinematic moves), but still in the broadphase, so that the pairs
// Bullet finds, and their order, stay exactly those of a world that kept it. The list's bookkeeping
// is that of btCollisionWorld::removeCollisionObject and addCollisionObject, less the broadphase.
class World : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void setAside(btCollisionObject* object) {
    const int i = object->getWorldArrayIndex();
    m_collisionObjects.swap(i, m_collisionObjects.size() - 1);
    m_collisionObjects.pop_back();
    if (i < m_collisionObjects.size()) m_collisionObjects[i]->setWorldArrayIndex(i);
    object->setWorldArrayIndex(-1);
  }
  void bringBack(btCollisionObject* object) {
    object->setWorldArrayIndex(m_collisionObjects.size());
    m_collisionObjects.push_back(object);
  }
};

}  // namespace

struct PhysicsWorld::Impl {
  struct Body {
    BodyId id = kNoBody;
    BodyKind kind = BodyKind::Static;
    bool trigger = false;
    void* user = nullptr;
    btTransform previous;
    // A kinematic body far from every dynamic body is kept out of Bullet's world (parked): nothing
    // can meet it there, and Bullet's step no longer updates it in the broadphase. It follows its
    // moves exactly as Bullet would move it, and rejoins well before anything could reach it.
    bool parked = false;
    // Kinematic bodies added before a dynamic body stay in the world: rejoining would order the
    // pair the other way round in Bullet's pair cache.
    bool pinned = false;
    bool aside = false;          // a static body set aside from Bullet's per-step loops (World::setAside)
    bool asideWide = false;      // set aside among the wide static bodies, or among the narrow ones
    bool listed = false;         // has an entry among the narrow ones (kept while back in the world)
    float asideLow = 0;          // the entry's `low`
    bool velocityStale = false;  // parked: the velocity of the last step is worked out when asked
    float staleDt = 0;
    float reach = 0;  // the radius of a sphere round the body's centre that holds its collider
    // Both poses as the game reads them, converted from Bullet's once a step (drawing places a
    // moving body between them every frame).
    mutable glm::vec3 shownPrevious{0.0f}, shownNow{0.0f};
    mutable glm::quat turnedPrevious{1.0f, 0.0f, 0.0f, 0.0f}, turnedNow{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool previousShown = false, nowShown = false;
    // On a course (which keeps the steps of it named lately).
    Course* course = nullptr;
    CourseBounds courseBounds;
    // Whether the course makes the coming step, as last asked: a course switches only when the world
    // is told that courses may have (coursesMaySwitch), so it is not asked every step.
    bool courseRuns = true;
    // The rotation of the course's last pose, bit for bit, and the basis made from it: along a leg
    // a walker keeps its heading, and the basis is not made again (no root, no division).
    mutable bool posed = false;
    mutable glm::quat posedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable btMatrix3x3 posedBasis;
    // Resting (parked, on its course, far from every dynamic body): not moved per step; its stored
    // pose is that after world step `restingSince`, and the steps named since then say the rest.
    bool resting = false;
    uint64_t restingSince = 0;
    // Declared in construction order: the rigid body goes first on destruction.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> rigid;
  };

  // Bullet's pools of contact manifolds and collision algorithms are written through when the world
  // is made, 4096 of each by default: megabytes of pages touched before the first step. A course
  // keeps a few dozen pairs near its moving bodies; past the pool Bullet takes ordinary allocations,
  // with the same results.
  static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }

  struct Touch {
    uint64_t key;
    Body* a;  // the smaller id
    Body* b;
  };

  // Bullet's parts, in construction order (destroyed in reverse, after the bodies).
  btDefaultCollisionConfiguration config{poolSizes()};
  // Bullet's default for sphere against box is GJK, whose error grows with the box: a ball rolling
  // on a 2000-long ground box sinks and hops by centimetres (and its contact flickers). The exact
  // sphere-box test keeps it at rest on the surface, whatever the box's size.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
  btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  World world{&dispatcher, &broadphase, &solver, &config};

  // Indexed by id (ids count up from 1 and are never reused); a removed body leaves a null.
  std::vector<std::unique_ptr<Body>> bodies{1};
  size_t bodyCount = 0;
  std::vector<Body*> moving;  // dynamic and kinematic bodies, whose previous pose is kept per step
  std::vector<Body*> dynamics;
  std::vector<Body*> parkable;  // kinematic bodies that are not pinned, and not resting
  std::vector<Body*> coursed;   // bodies on a course that are not resting, by id: moved each step
  // Static bodies added after every dynamic body (a static body added before one keeps its place,
  // as a pinned kinematic body does): those in Bullet's per-step loops, by id, and those set aside.
  // Each entry holds what a look tests, so that a look reads the list and not the bodies: where
  // the body stands (it moves only by teleport, which writes the entry again), the radius of the
  // sphere round its collider and that sphere's span along z. The narrow ones set aside are sorted
  // by `low`, so that a step looks only at those along z within reach; the few wide ones (long
  // walls) are all looked at, by their span alone. A narrow one keeps its entry while back in the
  // world, marked so: the ball passes a row of them, and taking entries out and putting them in
  // again would shift the whole list behind each one.
  struct Still {
    Body* body;
    btScalar x, y, z, reach;
    btScalar low, high;
    bool aside;
    btVector3 at() const { return {x, y, z}; }
  };
  static Still stillOf(Body& body, bool aside) {
    const btVector3& at = body.rigid->getWorldTransform().getOrigin();
    return {&body, at.x(), at.y(), at.z(), body.reach, at.z() - body.reach, at.z() + body.reach, aside};
  }
  static constexpr btScalar kWideStill = 24.0f;
  std::vector<Still> stills;
  std::vector<Still> narrowStills, wideStills;
  bool recheckCourses = false;  // a resting course may have stopped running
  // Bodies resting on their course, far from everything, with what the check for their waking
  // needs in one place. Sorted by `low`, the nearest z at which anything could wake them, so that
  // each step looks only at those whose courses lie along z within reach of a dynamic body.
  struct Rest {
    Body* body;
    btVector3 min, max;  // the box of the course's centres
    btScalar slack;      // the body's reach and its longest move, led as for rejoining, and a margin
    btScalar low;        // min.z - slack
  };
  std::vector<Rest> resting;
  btScalar widestRest = 0;              // the most any rest's max.z + slack lies beyond its low
  std::vector<uint8_t> restingById{0};  // the same, by id: drawing asks every frame
  uint64_t stepsDone = 0;               // world steps so far
  float lastDt = 0;
  BodyId nextId = 1;
  double* timer = nullptr;  // benchmarks: where Bullet's step time is added

  std::vector<uint64_t> touchingKeys;  // sorted, the pairs touching after the last step
  std::vector<Touch> scratch;          // this step's touches, reused
  std::vector<uint64_t> nextKeys;      // reused
  std::vector<PairEvent> begun;
  std::vector<uint64_t> begunKeys;  // parallel to begun, so a removal can drop its events

  ~Impl() {
    // Bodies leave the world before it (and the shapes they point at) go away.
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it)
      if (*it && !(*it)->parked) {
        if ((*it)->aside) world.bringBack((*it)->rigid.get());
        world.removeRigidBody((*it)->rigid.get());
      }
    bodies.clear();
  }

  Body* find(BodyId id) const { return id < bodies.size() ? bodies[id].get() : nullptr; }

  void teleport(Body& body, const btTransform& t) {
    btRigidBody& rb = *body.rigid;
    resolveVelocity(body);  // a teleport keeps the velocity of the last step, as in Bullet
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
    if (!body.parked) world.updateSingleAabb(&rb);
    // A static body is indexed by where it stands: one set aside comes back, and goes again if far.
    if (body.aside)
      rejoinStill(body);
    else if (body.kind == BodyKind::Static)
      restand(body);
    if (body.kind == BodyKind::Static) lookAgain();
    rb.activate(true);
  }

  // Bullet's own move of a kinematic body in a step (btRigidBody::saveKinematicState), for a parked
  // one; its velocity is left for resolveVelocity.
  static void moveParked(Body& body, float dt) {
    // Through the motion state, as Bullet reads it. The interpolation transform, which Bullet also
    // sets here, is set when the body rejoins.
    btTransform next;
    body.motion->getWorldTransform(next);
    body.rigid->setWorldTransform(next);
    body.velocityStale = true;
    body.staleDt = dt;
  }

  static void resolveVelocity(Body& body) {
    if (!body.velocityStale) return;
    body.velocityStale = false;
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(body.previous, body.rigid->getWorldTransform(), body.staleDt, linear,
                                       angular);
    body.rigid->setLinearVelocity(linear);
    body.rigid->setAngularVelocity(angular);
    body.rigid->setInterpolationLinearVelocity(linear);
    body.rigid->setInterpolationAngularVelocity(angular);
  }

  void park(Body& body) {
    world.removeRigidBody(body.rigid.get());
    body.parked = true;
  }

  void rejoin(Body& body) {
    resolveVelocity(body);
    body.parked = false;
    body.rigid->setInterpolationWorldTransform(body.rigid->getWorldTransform());
    world.addRigidBody(body.rigid.get());
  }

  // --- bodies resting on their course ---------------------------------------------------------

  static btTransform poseOf(const Body& body, long steps, bool& jump) {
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

  // Brings a resting body's stored state up to the last world step, as moving it each step would
  // have left it: at the pose of the steps made by then, the one before as its previous (or the
  // same after a jump), its velocity that of the last step. A resting course runs every step.
  void catchUp(Body& body) const {
    const uint64_t now = stepsDone;
    if (body.restingSince == now) return;
    const Course& c = *body.course;
    bool jump = false, unused = false;
    const btTransform at = poseOf(body, c.madeBy(now), jump);
    if (jump)
      body.previous = at;
    else if (now - 1 > body.restingSince)
      body.previous = poseOf(body, c.madeBy(now - 1), unused);
    else
      body.previous = body.rigid->getWorldTransform();
    body.rigid->setWorldTransform(at);
    body.motion->setWorldTransform(at);
    body.velocityStale = true;
    body.staleDt = lastDt;
    body.previousShown = body.nowShown = false;
    body.restingSince = now;
  }

  // The body before a read: caught up.
  Body* current(BodyId id) {
    Body* b = find(id);
    if (b && b->resting) catchUp(*b);
    return b;
  }

  static void insertById(std::vector<Body*>& list, Body* body) {
    list.insert(std::lower_bound(list.begin(), list.end(), body,
                                 [](const Body* x, const Body* y) { return x->id < y->id; }),
                body);
  }

  // Back to being moved every step (still parked): caught up, the steps made so far noted. Woken
  // at the start of a step (`stepping`), it makes that step too, as a moved body has it.
  void wake(Body& body, bool stepping) {
    catchUp(body);
    Course& c = *body.course;
    body.resting = c.resting_ = false;
    restingById[body.id] = 0;
    std::erase_if(resting, [&](const Rest& r) { return r.body == &body; });
    const long made = c.madeBy(stepsDone);
    c.named_ = {};
    c.name(stepsDone, made);
    insertById(moving, &body);
    insertById(parkable, &body);
    insertById(coursed, &body);
    // A resting course runs every step: one woken at a step's start makes it; one woken otherwise
    // (taken off its course, or stopped) is asked.
    body.courseRuns = stepping || c.running();
    if (stepping) advance(body);
  }

  // One more step along the course, made in the coming world step.
  void advance(Body& body) {
    Course& c = *body.course;
    c.name(stepsDone + 1, c.made_ + 1);
    bool jump = false;
    const btTransform to = poseOf(body, c.made_, jump);
    if (jump)
      teleport(body, to);
    else
      body.motion->setWorldTransform(to);
  }

  // Before a step: resting courses that were switched off wake (and stand), the others move on.
  void advanceCourses() {
    if (recheckCourses) {
      recheckCourses = false;
      for (size_t i = 0; i < resting.size();) {
        if (resting[i].body->course->running())
          ++i;
        else
          wake(*resting[i].body, false);  // takes it off the list
      }
      for (Body* b : coursed) b->courseRuns = b->course->running();
    }
    for (Body* b : coursed)
      if (b->courseRuns) advance(*b);
  }

  // Moved or placed by anything but its course: it is caught up and moved every step again, and
  // may rest only once its course moves it again.
  void offCourse(Body& body) {
    if (body.resting) wake(body, false);
    if (body.course) body.course->named_ = {};
  }

  static constexpr btScalar kNear = 6.0f, kLead = 4.0f, kHysteresis = 4.0f;

  void rest(Body& body) {
    restsLeeway.left = 0;  // resting from now, outside the last look
    body.resting = body.course->resting_ = true;
    restingById[body.id] = 1;
    body.restingSince = stepsDone;
    const CourseBounds& c = body.courseBounds;
    const btScalar slack = body.reach + kLead * c.stepMove + 0.5f;
    const Rest r{&body, toBt(c.min), toBt(c.max), slack, c.min.z - slack};
    widestRest = std::max(widestRest, c.max.z + slack - r.low);
    resting.insert(std::upper_bound(resting.begin(), resting.end(), r.low,
                                    [](btScalar low, const Rest& x) { return low < x.low; }),
                   r);
    moving.erase(std::remove(moving.begin(), moving.end(), &body), moving.end());
    coursed.erase(std::remove(coursed.begin(), coursed.end(), &body), coursed.end());
  }

  // How far a point is from a box (0 inside it).
  static btScalar gapToBox(const btVector3& at, const btVector3& min, const btVector3& max) {
    const btVector3 nearest(std::clamp(at.x(), min.x(), max.x()), std::clamp(at.y(), min.y(), max.y()),
                            std::clamp(at.z(), min.z(), max.z()));
    return (at - nearest).length();
  }

  // Before a step: a kinematic body rejoins the world once it is within a generous distance of a
  // dynamic body (more than several steps of both their motions) and is parked again well beyond
  // it. A distance of centres against the radii of spheres round the colliders: cheap to test.
  struct Reach {
    btVector3 at;
    btScalar reach;
  };
  std::vector<Reach> reaches;  // of the dynamic bodies, this step

  // Bodies that stand still (static bodies, and resting ones within the box of their course) come
  // back or go for where each dynamic body is and how far it reaches alone. A full look at them notes
  // its leeway: how far every dynamic body may go, its centre and its reach together, before any of
  // the look's tests could turn out otherwise. Until one of them has gone that far, the tests are
  // known to come out as they did and are not made.
  struct Leeway {
    std::vector<Reach> seenFrom;                  // the dynamic bodies at the last full look
    btScalar left = 0;                            // 0 or less: look in full at the next step
    static constexpr btScalar kRounding = 0.05f;  // over the rounding of distances and roots

    bool holds(const std::vector<Reach>& now) const {
      if (left <= 0 || seenFrom.size() != now.size()) return false;
      for (size_t i = 0; i < now.size(); ++i) {
        const btScalar moved =
            (now[i].at - seenFrom[i].at).length() + btFabs(now[i].reach - seenFrom[i].reach);
        if (!(moved < left)) return false;
      }
      return true;
    }
    void noteLook(const std::vector<Reach>& now, btScalar least) {
      seenFrom = now;
      left = least - kRounding;
    }
  };
  // A look reaches this far beyond what it tests exactly, so a leeway is never more. No more than
  // kHysteresis: a body that comes back or goes (or starts to rest) is then that far from turning.
  static constexpr btScalar kLook = kHysteresis;
  Leeway stillsLeeway, restsLeeway;
  void lookAgain() { stillsLeeway.left = restsLeeway.left = 0; }

  // The first entry whose `low` is not below `low` in a list sorted by it (as std::lower_bound),
  // walked to from `hint`, where the last look at the list began. A dynamic body goes a few entries
  // between looks, and the walk reads what the last look read, where a binary search would wander
  // through a list that the skipped steps have left to fall out of the cache.
  template <class Entry>
  static size_t seek(const std::vector<Entry>& list, size_t hint, btScalar low) {
    size_t i = std::min(hint, list.size());
    while (i > 0 && !(list[i - 1].low < low)) --i;
    while (i < list.size() && list[i].low < low) ++i;
    return i;
  }
  std::vector<size_t> restsFrom, stillsFrom;  // by dynamic body: where the last look began
  std::vector<Body*> waking;                  // resting bodies that come near this step, reused

  void parkFarBodies(float dt) {
    reaches.clear();
    for (const Body* d : dynamics) {
      const btRigidBody& rb = *d->rigid;
      reaches.push_back({rb.getWorldTransform().getOrigin(),
                         d->reach + kNear + kLead * rb.getLinearVelocity().length() * dt});
    }
    // A resting body wakes while still beyond the rejoining distance below at every pose of its
    // course (the box of its centres, the longest move of a step, a margin over rounding), and then
    // rejoins or not as any parked body does. It rests again once the whole course is well beyond.
    // Only rests whose low lies within a dynamic body's reach along z, and kLook more, can come near
    // it within the leeway (see Leeway); the exact test decides.
    waking.clear();
    if (!restsLeeway.holds(reaches)) {
      btScalar leeway = kLook;
      restsFrom.resize(reaches.size());
      for (size_t i = 0; i < reaches.size(); ++i) {
        const Reach& d = reaches[i];
        restsFrom[i] = seek(resting, restsFrom[i], d.at.z() - d.reach - widestRest - kLook);
        auto from = resting.begin() + static_cast<std::ptrdiff_t>(restsFrom[i]);
        for (; from != resting.end() && from->low < d.at.z() + d.reach + kLook; ++from) {
          bool near = false;
          btScalar gap = kLook;  // the least by which it is not near any dynamic body
          for (const Reach& e : reaches) {
            const btScalar box = gapToBox(e.at, from->min, from->max), r = from->slack + e.reach;
            near = near || box < r;
            gap = std::min(gap, box - r);
          }
          if (near)
            waking.push_back(from->body);
          else
            leeway = std::min(leeway, gap);
        }
      }
      restsLeeway.noteLook(reaches, leeway);
    }
    if (!waking.empty()) {
      std::sort(waking.begin(), waking.end());
      waking.erase(std::unique(waking.begin(), waking.end()), waking.end());
      for (Body* b : waking) wake(*b, true);  // takes it off the list
    }
    // Each comes back or goes; then one parked that the course moved this step (and nothing else
    // since) may rest, and leaves the list (in the same pass).
    size_t kept = 0;
    for (Body* k : parkable) {
      const btVector3& at = k->rigid->getWorldTransform().getOrigin();
      const btVector3 move = k->motion->m_graphicsWorldTrans.getOrigin() - at;
      // The move's length or more, without a root.
      const btScalar moves = btFabs(move.x()) + btFabs(move.y()) + btFabs(move.z());
      bool near = false, far = true;
      for (const Reach& d : reaches) {
        const btScalar reach = k->reach + d.reach + kLead * moves;
        const btScalar gap2 = (d.at - at).length2();
        near = near || gap2 < reach * reach;
        far = far && gap2 > (reach + kHysteresis) * (reach + kHysteresis);
      }
      if (k->parked && near)
        rejoin(*k);
      else if (!k->parked && far)
        park(*k);
      bool mayRest = k->parked && k->course && k->course->named_[0].at == stepsDone + 1;
      const CourseBounds& c = k->courseBounds;
      const btScalar slack = k->reach + kLead * c.stepMove + 0.5f + kHysteresis;
      for (const Reach& d : reaches)
        mayRest = mayRest && gapToBox(d.at, toBt(c.min), toBt(c.max)) > slack + d.reach;
      if (mayRest)
        rest(*k);
      else
        parkable[kept++] = k;
    }
    parkable.resize(kept);
    parkFarStills();
  }

  // Static bodies: nothing in Bullet's step but the loops over every body of its world touches one
  // far from every dynamic body, so it is set aside from them. It comes back once within reach of a
  // dynamic body, as a parked kinematic body rejoins, and goes again well beyond it. A look at them
  // is skipped while the last one's leeway holds (see Leeway).
  btScalar narrowSpan = 0;  // the widest span of any narrow static body set aside so far

  void parkFarStills() {
    if (stillsLeeway.holds(reaches)) return;
    btScalar leeway = kLook;
    waking.clear();
    // Those whose span meets a dynamic body's reach along z, and kLook more, may come near it
    // within the leeway; the exact test decides. Any beyond are more than kLook from coming near
    // (the span holds the collider's sphere).
    const auto test = [&](const Still& s, btScalar z, btScalar reach) {
      if (!s.aside || s.high < z - reach - kLook || s.low > z + reach + kLook) return;
      const btVector3 at = s.at();
      bool near = false;
      btScalar gap = kLook;  // the least by which it is not near any dynamic body
      for (const Reach& e : reaches) {
        const btScalar r = s.reach + e.reach;
        const btScalar d2 = (e.at - at).length2();
        near = near || d2 < r * r;
        if (d2 < (r + gap) * (r + gap)) gap = btSqrt(d2) - r;
      }
      // One that comes back is near, and stays unless more than kHysteresis beyond.
      if (near)
        waking.push_back(s.body);
      else
        leeway = std::min(leeway, gap);
    };
    stillsFrom.resize(reaches.size());
    for (size_t i = 0; i < reaches.size(); ++i) {
      const Reach& d = reaches[i];
      const btScalar z = d.at.z();
      stillsFrom[i] = seek(narrowStills, stillsFrom[i], z - d.reach - narrowSpan - kLook);
      auto from = narrowStills.begin() + static_cast<std::ptrdiff_t>(stillsFrom[i]);
      for (; from != narrowStills.end() && from->low <= z + d.reach + kLook; ++from) test(*from, z, d.reach);
      for (const Still& w : wideStills) test(w, z, d.reach);
    }
    // Those that go leave the list in one pass: at the first look of a level, all but a few go.
    size_t kept = 0;
    for (const Still& k : stills) {
      const btVector3 at = k.at();
      bool far = true;
      btScalar inside = 0;  // the most by which it lies within a dynamic body's reach for going
      for (const Reach& d : reaches) {
        const btScalar reach = k.reach + d.reach + kHysteresis;
        const btScalar d2 = (d.at - at).length2();
        far = far && d2 > reach * reach;
        inside = std::max(inside, reach - btSqrt(d2));
      }
      // One that goes is more than kHysteresis from coming back.
      if (far) {
        parkStill(*k.body);
      } else {
        leeway = std::min(leeway, inside);
        stills[kept++] = k;
      }
    }
    stills.resize(kept);
    stillsLeeway.noteLook(reaches, leeway);
    if (waking.empty()) return;
    std::sort(waking.begin(), waking.end(), [](const Body* x, const Body* y) { return x->id < y->id; });
    waking.erase(std::unique(waking.begin(), waking.end()), waking.end());
    for (Body* k : waking) rejoinStill(*k);
  }

  void parkStill(Body& body) {
    world.setAside(body.rigid.get());
    body.aside = true;
    const Still s = stillOf(body, true);
    body.asideWide = s.high - s.low > 2 * kWideStill;
    if (body.asideWide) {
      wideStills.push_back(s);
      return;
    }
    narrowSpan = std::max(narrowSpan, s.high - s.low);
    if (body.listed) {
      const auto entry = narrowEntry(body);
      if (entry->low == s.low) {
        *entry = s;  // in its place still, though a teleport may have moved it across
        return;
      }
      narrowStills.erase(entry);  // moved since it was listed
    }
    narrowStills.insert(std::upper_bound(narrowStills.begin(), narrowStills.end(), s.low,
                                         [](btScalar low, const Still& x) { return low < x.low; }),
                        s);
    body.listed = true;
    body.asideLow = s.low;
  }

  // A listed body's entry among the narrow ones, found near where the last look began (it comes
  // and goes within a dynamic body's reach), not by a walk through all of them.
  std::vector<Still>::iterator narrowEntry(const Body& body) {
    const size_t hint = stillsFrom.empty() ? 0 : stillsFrom[0];
    auto at = narrowStills.begin() + static_cast<std::ptrdiff_t>(seek(narrowStills, hint, body.asideLow));
    while (at->body != &body) ++at;
    return at;
  }

  void rejoinStill(Body& body) {
    if (body.asideWide)
      std::erase_if(wideStills, [&](const Still& s) { return s.body == &body; });
    else
      narrowEntry(body)->aside = false;
    world.bringBack(body.rigid.get());
    body.aside = false;
    stills.insert(standingAt(body.id), stillOf(body, false));
  }

  // A static body in Bullet's loops that was teleported: its entry stands where it stands now.
  void restand(Body& body) {
    const auto at = standingAt(body.id);
    if (at != stills.end() && at->body == &body) *at = stillOf(body, false);
  }

  // Where the entry of the body with this id is, or would go, among those in Bullet's loops.
  std::vector<Still>::iterator standingAt(BodyId id) {
    return std::lower_bound(stills.begin(), stills.end(), id,
                            [](const Still& x, BodyId i) { return x.body->id < i; });
  }

  void collectEvents() {
    scratch.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int points = m->getNumContacts();
      bool touching = false;
      for (int p = 0; p < points && !touching; ++p)
        touching = m->getContactPoint(p).getDistance() <= kTouchDistance;
      if (!touching) continue;
      auto* a = static_cast<Body*>(m->getBody0()->getUserPointer());
      auto* b = static_cast<Body*>(m->getBody1()->getUserPointer());
      if (a == nullptr || b == nullptr || a == b) continue;
      if (a->trigger && b->trigger) continue;
      if (a->kind == BodyKind::Static && b->kind == BodyKind::Static) continue;
      if (a->id > b->id) std::swap(a, b);
      scratch.push_back({pairKey(a->id, b->id), a, b});
    }
    // A pair can have two manifolds (a predictive one from CCD beside the ordinary one).
    std::sort(scratch.begin(), scratch.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    scratch.erase(std::unique(scratch.begin(), scratch.end(),
                              [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                  scratch.end());

    begun.clear();
    begunKeys.clear();
    nextKeys.clear();
    auto old = touchingKeys.begin();
    for (const Touch& t : scratch) {
      nextKeys.push_back(t.key);
      while (old != touchingKeys.end() && *old < t.key) ++old;
      if (old != touchingKeys.end() && *old == t.key) continue;
      begun.push_back({t.a->user, t.b->user, t.a->trigger || t.b->trigger});
      begunKeys.push_back(t.key);
    }
    touchingKeys.swap(nextKeys);
  }

  void dropPairsOf(BodyId id) {
    auto involves = [id](uint64_t key) { return keyFirst(key) == id || keySecond(key) == id; };
    touchingKeys.erase(std::remove_if(touchingKeys.begin(), touchingKeys.end(), involves),
                       touchingKeys.end());
    size_t out = 0;
    for (size_t i = 0; i < begunKeys.size(); ++i) {
      if (involves(begunKeys[i])) continue;
      begunKeys[out] = begunKeys[i];
      begun[out] = begun[i];
      ++out;
    }
    begunKeys.resize(out);
    begun.resize(out);
  }
};

PhysicsWorld::PhysicsWorld(glm::vec3 gravity) : impl_(std::make_unique<Impl>()) {
  impl_->world.setGravity(toBt(gravity));
  // Static bodies move only by teleport, which updates their bounds itself; without this Bullet
  // recomputes the bounds of every static box of the level each step (most of a step's time).
  impl_->world.setForceUpdateAllAabbs(false);
  // The broadphase checks every pair for separation after each step, whatever number of new
  // overlaps the step found (by default a share of them, led by that number): which pairs a step
  // drops then no longer depends on how many bodies far from the ball are in the world.
  impl_->broadphase.m_cupdates = 100;
  impl_->boxSphere.m_swapped = true;
  impl_->dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                                &impl_->sphereBox);
  impl_->dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                                &impl_->boxSphere);
}

PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::add(const BodyDesc& desc) {
  auto body = std::make_unique<Impl::Body>();
  body->id = impl_->nextId++;
  impl_->lookAgain();  // a body to look at, or a dynamic body to look from
  // A trigger never pushes back, so it cannot be simulated as a dynamic body: it stays where it is put.
  body->kind = desc.trigger && desc.kind == BodyKind::Dynamic ? BodyKind::Kinematic : desc.kind;
  body->trigger = desc.trigger;
  body->user = desc.user;

  float sweepRadius;  // the largest sphere inside the shape, for CCD
  if (desc.shape == ShapeKind::Sphere) {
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

  if (dynamic) {
    // Bodies that were added before it keep their place in the world, parked or not.
    while (!impl_->resting.empty()) impl_->wake(*impl_->resting.back().body, false);
    for (Impl::Body* k : impl_->parkable) {
      if (k->parked) impl_->rejoin(*k);
      k->pinned = true;
    }
    impl_->parkable.clear();
    std::vector<Impl::Still>& parked = impl_->narrowStills;
    for (const Impl::Still& s : parked) s.body->listed = false;
    std::erase_if(parked, [](const Impl::Still& s) { return !s.aside; });
    parked.insert(parked.end(), impl_->wideStills.begin(), impl_->wideStills.end());
    std::sort(parked.begin(), parked.end(),
              [](const Impl::Still& x, const Impl::Still& y) { return x.body->id < y.body->id; });
    for (const Impl::Still& s : parked) {
      impl_->world.bringBack(s.body->rigid.get());
      s.body->aside = false;
    }
    parked.clear();
    impl_->wideStills.clear();
    impl_->stills.clear();
    impl_->dynamics.push_back(body.get());
  } else if (body->kind == BodyKind::Kinematic) {
    impl_->parkable.push_back(body.get());
  } else if (!impl_->dynamics.empty()) {
    impl_->stills.push_back(Impl::stillOf(*body, false));
  }
  impl_->world.addRigidBody(&rb);
  const BodyId id = body->id;
  if (body->kind != BodyKind::Static) impl_->moving.push_back(body.get());
  impl_->bodies.push_back(std::move(body));
  impl_->restingById.push_back(0);
  ++impl_->bodyCount;
  return id;
}

void PhysicsWorld::remove(BodyId id) {
  Impl::Body* body = impl_->find(id);
  if (body == nullptr) return;
  impl_->lookAgain();
  if (body->aside) impl_->world.bringBack(body->rigid.get());
  if (!body->parked) impl_->world.removeRigidBody(body->rigid.get());  // also frees the pair's manifolds
  std::erase_if(impl_->narrowStills, [&](const Impl::Still& s) { return s.body == body; });
  std::erase_if(impl_->wideStills, [&](const Impl::Still& s) { return s.body == body; });
  for (std::vector<Impl::Body*>* list : {&impl_->moving, &impl_->dynamics, &impl_->parkable, &impl_->coursed})
    list->erase(std::remove(list->begin(), list->end(), body), list->end());
  std::erase_if(impl_->stills, [&](const Impl::Still& s) { return s.body == body; });
  std::erase_if(impl_->resting, [&](const Impl::Rest& r) { return r.body == body; });
  impl_->restingById[id] = 0;
  if (body->course) body->course->worldSteps_ = nullptr;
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

void PhysicsWorld::setTimer(double* seconds) {
  impl_->timer = seconds;
}

void PhysicsWorld::stepBulletOnly(float dt) {
  if (dt > 0) impl_->world.stepSimulation(dt, 0);
}

void PhysicsWorld::step(float dt) {
  if (!(dt > 0.0f)) return;
  impl_->advanceCourses();
  impl_->parkFarBodies(dt);
  for (Impl::Body* body : impl_->moving) {
    body->previous = body->rigid->getWorldTransform();
    // The pose before the step is the one shown after the last step, converted already.
    body->previousShown = body->nowShown;
    body->shownPrevious = body->shownNow;
    body->turnedPrevious = body->turnedNow;
    body->nowShown = false;
    if (body->parked) impl_->moveParked(*body, dt);
  }
  // maxSubSteps 0: exactly one internal step of dt, and no interpolation of motion states.
  if (impl_->timer) {
    auto start = std::chrono::steady_clock::now();
    impl_->world.stepSimulation(dt, 0);
    *impl_->timer += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  } else {
    impl_->world.stepSimulation(dt, 0);
  }
  impl_->collectEvents();
  ++impl_->stepsDone;
  impl_->lastDt = dt;
}

const std::vector<PairEvent>& PhysicsWorld::begun() const {
  return impl_->begun;
}

glm::vec3 PhysicsWorld::position(BodyId id) const {
  const Impl::Body* b = impl_->current(id);
  return b ? toGlm(b->rigid->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::rotation(BodyId id) const {
  const Impl::Body* b = impl_->current(id);
  return b ? toGlm(b->rigid->getWorldTransform().getRotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

glm::vec3 PhysicsWorld::previousPosition(BodyId id) const {
  const Impl::Body* b = impl_->current(id);
  return b ? toGlm(b->previous.getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::previousRotation(BodyId id) const {
  const Impl::Body* b = impl_->current(id);
  return b ? toGlm(b->previous.getRotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PhysicsWorld::poses(BodyId id, glm::vec3& previousPosition, glm::quat& previousRotation,
                         glm::vec3& position, glm::quat& rotation) const {
  const Impl::Body* b = impl_->current(id);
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
  Impl::Body* b = impl_->find(id);
  if (b == nullptr) return;
  impl_->offCourse(*b);
  impl_->teleport(*b, btTransform(toBt(rotation).normalized(), toBt(position)));
}

void PhysicsWorld::setPosition(BodyId id, glm::vec3 position) {
  Impl::Body* b = impl_->find(id);
  if (b == nullptr) return;
  impl_->offCourse(*b);
  btTransform t = b->rigid->getWorldTransform();
  t.setOrigin(toBt(position));
  impl_->teleport(*b, t);
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
  Impl::Body* b = impl_->current(id);
  if (b) Impl::resolveVelocity(*b);
  return b ? toGlm(b->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::setVelocity(BodyId id, glm::vec3 velocity) {
  Impl::Body* b = impl_->find(id);
  if (b == nullptr || b->kind != BodyKind::Dynamic) return;
  // No waking: moving bodies never sleep (see add).
  b->rigid->setLinearVelocity(toBt(velocity));
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
  Impl::Body* b = impl_->current(id);
  if (b) Impl::resolveVelocity(*b);
  return b ? toGlm(b->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::setAngularVelocity(BodyId id, glm::vec3 velocity) {
  Impl::Body* b = impl_->find(id);
  if (b == nullptr || b->kind != BodyKind::Dynamic) return;
  b->rigid->setAngularVelocity(toBt(velocity));
}

void PhysicsWorld::addVelocityChange(BodyId id, glm::vec3 delta) {
  Impl::Body* b = impl_->find(id);
  if (b == nullptr || b->kind != BodyKind::Dynamic) return;
  b->rigid->setLinearVelocity(b->rigid->getLinearVelocity() + toBt(delta));
}

void PhysicsWorld::moveKinematic(BodyId id, glm::vec3 position, glm::quat rotation) {
  Impl::Body* b = impl_->find(id);
  if (b == nullptr || b->kind != BodyKind::Kinematic) return;
  impl_->offCourse(*b);
  // Bullet reads a kinematic body's next pose from its motion state at the start of the step.
  b->motion->setWorldTransform(btTransform(toBt(rotation).normalized(), toBt(position)));
}

void PhysicsWorld::setCourse(BodyId id, Course* course, const CourseBounds& bounds) {
  Impl::Body* b = impl_->find(id);
  if (b == nullptr || b->kind != BodyKind::Kinematic) return;
  impl_->offCourse(*b);
  if (b->course) b->course->worldSteps_ = nullptr;
  std::erase(impl_->coursed, b);
  b->course = course;
  b->courseBounds = bounds;
  if (course) {
    course->worldSteps_ = &impl_->stepsDone;
    course->resting_ = false;
    course->named_ = {};
    course->made_ = 0;
    b->courseRuns = course->running();
    Impl::insertById(impl_->coursed, b);
  }
}

void PhysicsWorld::coursesMaySwitch() {
  impl_->recheckCourses = true;
}

long Course::stepsMade() const {
  return resting_ ? madeBy(*worldSteps_) : made_;
}

void PhysicsWorld::movingUsers(bool resting, std::vector<void*>& out) const {
  out.clear();
  if (resting)
    for (const Impl::Rest& r : impl_->resting) out.push_back(r.body->user);
  else
    for (const Impl::Body* b : impl_->moving) out.push_back(b->user);
}

bool PhysicsWorld::resting(BodyId id) const {
  return id < impl_->restingById.size() && impl_->restingById[id] != 0;
}

void PhysicsWorld::bounds(BodyId id, glm::vec3& min, glm::vec3& max) const {
  const Impl::Body* b = impl_->current(id);
  if (b == nullptr) {
    min = max = glm::vec3(0.0f);
    return;
  }
  btVector3 lo, hi;
  b->shape->getAabb(b->rigid->getWorldTransform(), lo, hi);
  min = toGlm(lo);
  max = toGlm(hi);
}

void PhysicsWorld::setGravity(glm::vec3 gravity) {
  impl_->world.setGravity(toBt(gravity));
  for (auto& body : impl_->bodies)
    if (body && body->kind == BodyKind::Dynamic) body->rigid->setGravity(toBt(gravity));
}

}  // namespace kr

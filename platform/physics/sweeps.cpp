// What stands in a body's way: a body's collider moved along a straight line against the walls,
// whether Bullet sees them or not (a walker asks before its path has brought it anywhere near).
// Bullet's discrete tests at close steps along the move, then halving the step where the first wall
// is met: exact for boxes of any length, where a swept cast loses a wall 2000 long in its rounding.
#include <algorithm>
#include <cmath>

#include "platform/physics/world_parts.h"

namespace kr {
namespace {

// A face more upright than this (the up component of its normal) is ground or a slope.
constexpr btScalar kGroundFace = 0.7f;
// Deeper than this is in the wall; touching it (or rounding) is not.
constexpr btScalar kInto = 1e-3f;
// Steps along the move no longer than this, so no wall is stepped over; then this many halvings.
constexpr btScalar kLongestStep = 0.2f;
constexpr int kHalvings = 12;

struct IntoWall final : btCollisionWorld::ContactResultCallback {
  explicit IntoWall(bool anyFace) : anyFace(anyFace) {}
  bool anyFace;  // in it at all, not only through an upright face
  bool in = false;
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (point.getDistance() < -kInto && (anyFace || btFabs(point.m_normalWorldOnB.y()) <= kGroundFace))
      in = true;
    return 0;
  }
};

}  // namespace

float PhysicsWorld::clearShare(BodyId id, glm::vec3 from, glm::vec3 to, glm::quat rotation) const {
  const Body* mover = impl_->find(id);
  if (mover == nullptr || !mover->shape->isConvex()) return 1.0f;
  const btVector3 start = toBt(from), move = toBt(to) - toBt(from);
  const btScalar length = move.length();
  if (!(length > 0)) return 1.0f;
  btCollisionObject probe;  // the mover's collider, put wherever a test needs it
  probe.setCollisionShape(mover->shape.get());
  const btMatrix3x3 turn(toBt(rotation).normalized());
  const auto at = [&](btScalar share) { return btTransform(turn, start + move * share); };
  btVector3 lo, hi, lo2, hi2;
  mover->shape->getAabb(at(0), lo, hi);
  mover->shape->getAabb(at(1), lo2, hi2);
  const btVector3 size = hi - lo;
  lo.setMin(lo2);
  hi.setMax(hi2);
  const auto inWall = [&](const Body& wall, btScalar share, bool anyFace = false) {
    probe.setWorldTransform(at(share));
    IntoWall test(anyFace);
    impl_->world.contactPairTest(&probe, wall.rigid.get(), test);
    return test.in;
  };
  btScalar nearest = 1;
  for (const auto& slot : impl_->bodies) {
    const Body* b = slot.get();
    if (b == nullptr || b == mover || b->kind != BodyKind::Static || b->trigger) continue;
    btVector3 bmin, bmax;
    b->shape->getAabb(b->rigid->getWorldTransform(), bmin, bmax);
    if (bmin.x() > hi.x() || bmax.x() < lo.x() || bmin.y() > hi.y() || bmax.y() < lo.y() ||
        bmin.z() > hi.z() || bmax.z() < lo.z())
      continue;
    if (bmax.y() <= lo.y() + 0.1f) continue;  // ground under it all the way, margins and all
    // The stretch of the move over which the mover's box meets the body's: only there can it be in.
    btScalar enter = 0, leave = 1;
    for (int a = 0; a < 3; ++a) {
      const btScalar d = move[a], low = bmin[a] - (lo2[a] - move[a] + size[a]),
                     high = bmax[a] - (lo2[a] - move[a]);
      // The mover's box spans [l + share * d, l + share * d + size] with l its low end at the start.
      if (btFabs(d) < 1e-9f) {
        if (low > 0 || high < 0) enter = 2;  // never meets along this axis
        continue;
      }
      btScalar s0 = low / d, s1 = high / d;
      if (s0 > s1) std::swap(s0, s1);
      enter = std::max(enter, s0);
      leave = std::min(leave, s1);
    }
    if (enter > leave || enter >= nearest) continue;
    // Started in it (or against it): it is not in the way of moving out.
    if (enter <= 0 && inWall(*b, 0, true)) continue;
    const btScalar step = kLongestStep / length;
    btScalar clear = std::max<btScalar>(enter, 0), share = clear;
    bool met = false;
    while (share < std::min(leave, nearest)) {
      share = std::min(share + step, std::min(leave, nearest));
      if (inWall(*b, share)) {
        met = true;
        break;
      }
      clear = share;
    }
    if (!met) continue;
    for (int i = 0; i < kHalvings; ++i) {
      const btScalar mid = 0.5f * (clear + share);
      (inWall(*b, mid) ? share : clear) = mid;
    }
    nearest = clear;
  }
  return static_cast<float>(nearest);
}

}  // namespace kr

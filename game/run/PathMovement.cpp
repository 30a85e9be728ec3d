#include "game/run/PathMovement.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/routine.h"

namespace kr::game {

namespace {
// Half the span of path, as a share of its length, over which the heading is taken across a corner.
constexpr double kHeadingSpan = 1e-3;
// How far short of a wall a walker turns back.
constexpr float kWallGap = 0.05f;

// A walker that was run into staggers back from the blow and steadies again: its drawn mesh is
// knocked away from what hit it and springs back, squashed a little, while its body stands still.
class Stagger final : public Routine {
 public:
  Stagger(Object& walker, glm::vec3 away) : walker_(walker), away_(away) {
    if (walker.mesh) {
      offset_ = walker.mesh->offset;
      squash_ = walker.mesh->squash;
    }
  }
  bool step() override {
    if (!walker_.mesh) return false;
    MeshPart& m = *walker_.mesh;
    time_ += walker_.engine().time().delta();
    if (time_ >= kLength) {
      m.offset = offset_;
      m.squash = squash_;
      return false;
    }
    const float t = time_;
    const float knock = kReach * (1.0f - std::exp(-t / 0.03f)) * std::exp(-t / 0.12f);
    const float spring = std::exp(-t / 0.08f) * std::cos(t * 30.0f);
    // The offset turns with the walker: undo its turn so the knock points away from the blow.
    m.offset = offset_ + glm::inverse(walker_.transform.rotation) * (away_ * knock);
    m.squash = squash_ * glm::vec3(1.0f + 0.12f * spring, 1.0f - 0.15f * spring, 1.0f + 0.12f * spring);
    return true;
  }

 private:
  // Short: the run's crash fades out to the death screen in a quarter of a second.
  static constexpr float kLength = 0.4f, kReach = 0.5f;
  Object& walker_;
  glm::vec3 away_;
  glm::vec3 offset_{0.0f}, squash_{1.0f};
  float time_ = 0;
};

}  // namespace

void PathMovement::measure() const {
  legs_.clear();
  total_ = 0;
  glm::vec3 from{0.0f};
  for (const glm::vec3& p : points) {
    legs_.push_back({from, p, glm::distance(from, p), {}, {}});
    total_ += legs_.back().length;
    from = p;
  }
  for (Leg& leg : legs_) {
    // Scaled as the stretch of the leg that the heading's span covers, so that a leg too steep to
    // face along reads as it would across a corner.
    const float scale = leg.length > 0 ? static_cast<float>(2 * kHeadingSpan * total_ / leg.length) : 0.0f;
    const glm::vec3 ahead = (leg.to - leg.from) * scale;
    leg.there = headingOf(ahead, false);
    leg.back = headingOf(ahead, true);
  }
}

void PathMovement::onActivate() {
  origin_ = object().position();
  startRotation_ = object().transform.rotation;  // before measuring: a leg it cannot face along keeps it
  measure();
  stopShortOfWalls();
  object().transform.rotation = rotationAt(0);
  if (object().body) {
    engine().physics().setPose(object().body->id(), positionAt(0), object().transform.rotation);
    // The object removes its body before its behaviours go, so the world never asks a course that
    // is gone.
    if (!points.empty()) engine().physics().setCourse(object().body->id(), this, bounds());
  }
  object().transform.position = positionAt(0);
}

void PathMovement::stopShortOfWalls() {
  if (!object().body || total_ <= 0) return;
  const PhysicsWorld& world = engine().physics();
  const BodyId id = object().body->id();
  for (size_t i = 0; i < legs_.size(); ++i) {
    const Leg leg = legs_[i];
    if (!(leg.length > 0)) continue;
    // Along a leg the walker faces one way (there, or back the same way: its collider is the same).
    const glm::quat heading = turn ? leg.there : startRotation_;
    const float share = world.clearShare(id, origin_ + leg.from, origin_ + leg.to, heading);
    if (share >= 1.0f) continue;
    // It keeps its speed: once along the path a period when it wrapped round, there and back now.
    const double speed = period > 0 ? (wrap ? 1.0 : 2.0) * total_ / period : 0.0;
    const float keep = std::max(0.0f, share * leg.length - kWallGap);
    points.resize(i + 1);
    points[i] = leg.from + (leg.to - leg.from) * (keep / leg.length);
    wrap = false;
    measure();
    if (speed > 0 && total_ > 0) period = static_cast<float>(2.0 * total_ / speed);
    return;
  }
}

bool PathMovement::running() const {
  return !knocked_ && enabled() && !object().markedForDestroy() && object().activeInHierarchy();
}

void PathMovement::onContactBegin(Object& other) {
  // Walkers meet only what moves on its own: the other walkers and the road are not in their way.
  if (knocked_ || !other.body || other.body->kind() != BodyKind::Dynamic) return;
  knocked_ = true;
  engine().noteSwitched();  // the world stops moving it from the next step
  glm::vec3 away = object().position() - other.position();
  away.y = 0;
  const float length = glm::length(away);
  away = length > 1e-4f ? away / length : glm::vec3(0, 0, 1);
  engine().startRoutine(*this, std::make_unique<Stagger>(object(), away));
}

void PathMovement::poseAfter(long steps, glm::vec3& position, glm::quat& rotation, bool& jump) const {
  bool back = false;
  const double u = along(steps * static_cast<double>(Time::kPhysicsStep), back);
  position = pointAlong(u);
  rotation = rotationAlong(u, back);
  // A wrapping path jumps from its end to its start: a teleport, or Bullet would see a body
  // sweeping across the road at once.
  bool backBefore = false;
  jump = wrap && u < along((steps - 1) * static_cast<double>(Time::kPhysicsStep), backBefore);
}

CourseBounds PathMovement::bounds() const {
  // The path's corners hold every point along it; a margin covers rounding.
  CourseBounds b;
  b.min = b.max = origin_;
  for (const glm::vec3& p : points) {
    b.min = glm::min(b.min, origin_ + p);
    b.max = glm::max(b.max, origin_ + p);
  }
  b.min -= glm::vec3(0.05f);
  b.max += glm::vec3(0.05f);
  // A step moves the walker at most its path's length times the fastest share of it a second (pi
  // over the period, easing out and back; once a period, wrapping), over all three axes; never more
  // than across the whole box.
  const glm::vec3 box = b.max - b.min;
  b.stepMove = box.x + box.y + box.z;
  if (period > 0) {
    const double perSecond = wrap ? 1.0 / period : 3.14159265358979 / period;
    const double step = 1.25 * 1.7321 * total_ * perSecond * static_cast<double>(Time::kPhysicsStep) + 0.01;
    b.stepMove = std::min(b.stepMove, static_cast<float>(step));
  }
  return b;
}

double PathMovement::along(double seconds, bool& back) const {
  back = false;
  if (!(period > 0)) return 0;
  double cycle = seconds / period + phase;
  cycle -= std::floor(cycle);
  if (wrap) return cycle;
  // Out and back, easing at each end as a walker or a car slows to turn.
  double leg = cycle < 0.5 ? cycle * 2 : 2 - cycle * 2;
  back = cycle >= 0.5;
  return 0.5 - 0.5 * std::cos(leg * 3.14159265358979);
}

PathMovement::Spot PathMovement::spotAt(double u) const {
  // Constant speed along the polyline: the leg that holds the share u of its length.
  double left = u * total_;
  for (size_t i = 0; i < legs_.size(); ++i) {
    if (left <= legs_[i].length && legs_[i].length > 0) return {i, left};
    left -= legs_[i].length;
  }
  return {legs_.size(), 0};
}

glm::vec3 PathMovement::pointAlong(double u) const {
  if (points.empty()) return origin_;
  if (legs_.size() != points.size()) measure();
  if (total_ <= 0) return origin_;
  const Spot at = spotAt(u);
  if (at.leg == legs_.size()) return origin_ + legs_.back().to;
  const Leg& leg = legs_[at.leg];
  return origin_ + glm::mix(leg.from, leg.to, static_cast<float>(at.into / leg.length));
}

glm::vec3 PathMovement::positionAt(double seconds) const {
  bool back = false;
  return pointAlong(along(seconds, back));
}

glm::quat PathMovement::rotationAt(double seconds) const {
  bool back = false;
  double u = along(seconds, back);
  return rotationAlong(u, back);
}

glm::quat PathMovement::rotationAlong(double u, bool back) const {
  if (!turn || points.empty()) return startRotation_;
  if (legs_.size() != points.size()) measure();
  const double before = std::max(0.0, u - kHeadingSpan), after = std::min(1.0, u + kHeadingSpan);
  // Within one leg: that leg's heading. Across a corner: along the chord over it, so the walker
  // turns through the corner.
  const size_t leg = spotAt(before).leg;
  if (leg < legs_.size() && spotAt(after).leg == leg) return back ? legs_[leg].back : legs_[leg].there;
  return headingOf(pointAlong(after) - pointAlong(before), back);
}

glm::quat PathMovement::headingOf(glm::vec3 ahead, bool back) const {
  if (back) ahead = -ahead;
  ahead.y = 0;
  if (glm::length(ahead) < 1e-6f) ahead = points.back() * glm::vec3(1, 0, 1) * (back ? -1.0f : 1.0f);
  if (glm::length(ahead) < 1e-6f) return startRotation_;
  // Models look along -z: turn -z onto the heading.
  float yaw = std::atan2(-ahead.x, -ahead.z);
  return glm::angleAxis(yaw, glm::vec3(0, 1, 0));
}

}  // namespace kr::game

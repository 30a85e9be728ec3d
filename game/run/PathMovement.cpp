#include "game/run/PathMovement.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace kr::game {

void PathMovement::measure() const {
  legs_.clear();
  total_ = 0;
  glm::vec3 from{0.0f};
  for (const glm::vec3& p : points) {
    legs_.push_back(glm::distance(from, p));
    total_ += legs_.back();
    from = p;
  }
}

void PathMovement::onActivate() {
  measure();
  origin_ = object().position();
  startRotation_ = object().transform.rotation;
  object().transform.rotation = rotationAt(0);
  if (object().body) {
    engine().physics().setPose(object().body->id(), positionAt(0), object().transform.rotation);
    // The object removes its body before its behaviours go, so the world never asks a course that
    // is gone.
    if (!points.empty()) engine().physics().setCourse(object().body->id(), this, bounds());
  }
  object().transform.position = positionAt(0);
}

bool PathMovement::running() const {
  return enabled() && !object().markedForDestroy() && object().activeInHierarchy();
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

glm::vec3 PathMovement::pointAlong(double u) const {
  if (points.empty()) return origin_;
  // Constant speed along the polyline: find the segment that holds the share u of its length.
  if (legs_.size() != points.size()) measure();
  if (total_ <= 0) return origin_;
  double left = u * total_;
  glm::vec3 from{0.0f};
  for (size_t i = 0; i < points.size(); ++i) {
    const glm::vec3& p = points[i];
    double length = legs_[i];
    if (left <= length && length > 0) return origin_ + glm::mix(from, p, static_cast<float>(left / length));
    left -= length;
    from = p;
  }
  return origin_ + points.back();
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
  // The heading of the segment under the walker, on the ground plane.
  glm::vec3 ahead = pointAlong(std::min(1.0, u + 1e-3)) - pointAlong(std::max(0.0, u - 1e-3));
  if (back) ahead = -ahead;
  ahead.y = 0;
  if (glm::length(ahead) < 1e-6f) ahead = points.back() * glm::vec3(1, 0, 1) * (back ? -1.0f : 1.0f);
  if (glm::length(ahead) < 1e-6f) return startRotation_;
  // Models look along -z: turn -z onto the heading.
  float yaw = std::atan2(-ahead.x, -ahead.z);
  return glm::angleAxis(yaw, glm::vec3(0, 1, 0));
}

}  // namespace kr::game

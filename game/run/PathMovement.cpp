#include "game/run/PathMovement.h"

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
  steps_ = 0;
  bool back = false;
  lastU_ = along(0, back);
  object().transform.rotation = rotationAt(0);
  if (object().body)
    engine().physics().setPose(object().body->id(), positionAt(0), object().transform.rotation);
  object().transform.position = positionAt(0);
}

void PathMovement::fixedUpdate() {
  if (!object().body || points.empty()) return;
  ++steps_;
  const double t = steps_ * static_cast<double>(Time::kPhysicsStep);
  bool back = false;
  const double u = along(t, back);
  const glm::vec3 position = pointAlong(u);
  const glm::quat rotation = rotationAlong(u, back);
  // A wrapping path jumps from its end to its start: a teleport, or Bullet would see a body
  // sweeping across the road at once.
  if (wrap && u < lastU_)
    engine().physics().setPose(object().body->id(), position, rotation);
  else
    object().body->moveTo(position, rotation);
  lastU_ = u;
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

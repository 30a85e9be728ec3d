/*
 * Turns each trail's points into a flat strip that faces the camera. Points are filtered first,
 * then each survivor gets a left and a right vertex in a scratch ring, and neighbouring pairs
 * become two triangles. The result depends on the camera position, so it holds for one view only.
 */
#include "platform/render/trail_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera_math.h"

namespace kr::render {

void buildTrails(const std::vector<TrailDraw>& trails, const glm::vec3& cameraPos,
                 std::vector<TrailVertex>& out) {
  constexpr size_t kMaxPoints = 4096;  // per trail
  std::vector<glm::vec3> pts;
  std::vector<TrailVertex> ring;
  for (const TrailDraw& t : trails) {
    if (!isFinite(t.color) || t.color.w <= 0.0f || !std::isfinite(t.width) || t.width <= 0.0f) continue;
    pts.clear();
    for (const glm::vec3& p : t.points) {
      if (!isFinite(p) || glm::length(p) > 1e7f) continue;
      // Near-duplicates would give no usable direction.
      if (!pts.empty() && glm::distance(pts.back(), p) < 1e-4f) continue;
      pts.push_back(p);
    }
    // The oldest points go, so the head stays and the fade spans what is left.
    if (pts.size() > kMaxPoints) pts.erase(pts.begin(), pts.end() - kMaxPoints);
    // Two points are also what keeps n - 1 below from being zero.
    if (pts.size() < 2) continue;
    const glm::vec4 color = glm::clamp(t.color, glm::vec4(0.0f), glm::vec4(1.0f));
    const float halfWidth = std::min(t.width, 1e4f) * 0.5f;
    const size_t n = pts.size();
    ring.clear();
    glm::vec3 lastSide(1, 0, 0);
    for (size_t i = 0; i < n; ++i) {
      // The direction runs from the previous to the next point; the ends use their single
      // neighbour.
      glm::vec3 tangent = pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1];
      float tl = glm::length(tangent);
      tangent = tl > 1e-6f ? tangent / tl : glm::vec3(0, 0, 1);
      glm::vec3 toCam = cameraPos - pts[i];
      glm::vec3 side = glm::cross(tangent, toCam);
      float sl = glm::length(side);
      // When the trail points straight at the camera the cross product vanishes, so the previous
      // side is reused.
      side = sl > 1e-6f ? side / sl : lastSide;
      lastSide = side;
      float f = float(i) / float(n - 1);  // 0 at the tail, 1 at the head
      // A width of 2 gives a half-width of 0.35 at the tail and 1 at the head.
      float w = halfWidth * (0.35f + 0.65f * f);
      glm::vec4 c(color.x, color.y, color.z, color.w * f);
      ring.push_back({pts[i] - side * w, c, -1.0f});
      ring.push_back({pts[i] + side * w, c, 1.0f});
    }
    for (size_t i = 0; i + 1 < n; ++i) {
      const TrailVertex &a = ring[2 * i], &b = ring[2 * i + 1], &c = ring[2 * i + 2], &d = ring[2 * i + 3];
      out.insert(out.end(), {a, b, d, a, d, c});
    }
  }
}

}  // namespace kr::render

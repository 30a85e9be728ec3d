#include "platform/render/camera_math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace kr::render {

bool sunGlowMayShow(const CameraMatrices& camera, const glm::vec3& towardsSun) {
  constexpr float kGlowCosine = 0.4f;
  constexpr float kMargin = 0.01f;  // radians, for the rounding of the angles
  const float halfDiagonal =
      std::atan(camera.tanHalfFovY * std::sqrt(1.0f + camera.aspect * camera.aspect)) + kMargin;
  const float fromForward = std::acos(std::clamp(glm::dot(camera.forward, towardsSun), -1.0f, 1.0f));
  const float gap = fromForward - halfDiagonal;  // the nearest a ray comes to the sun
  if (!(gap > 0.0f)) return true;                // the sun is in view (or a NaN got in)
  return gap < 1.5707964f && std::cos(gap) >= kGlowCosine;
}

bool isFinite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool isFinite(const glm::vec4& v) {
  return isFinite(glm::vec3(v)) && std::isfinite(v.w);
}
bool isFinite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c)
    if (!isFinite(m[c])) return false;
  return true;
}

Frustum frustumOf(const glm::mat4& m) {
  // Gribb-Hartmann: rows of the matrix combined; glm is column-major, so row i is m[c][i].
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Frustum f;
  f.planes[0] = row(3) + row(0);
  f.planes[1] = row(3) - row(0);
  f.planes[2] = row(3) + row(1);
  f.planes[3] = row(3) - row(1);
  f.planes[4] = row(3) + row(2);
  f.planes[5] = row(3) - row(2);
  for (auto& p : f.planes) {
    float len = glm::length(glm::vec3(p));
    if (len > 0) p /= len;
  }
  return f;
}

bool Frustum::mayContainUnitBox(const glm::mat4& model) const {
  glm::vec3 centre(model[3]), ax(model[0]), ay(model[1]), az(model[2]);
  for (const glm::vec4& p : planes) {
    glm::vec3 n(p);
    float reach = 0.5f * (std::abs(glm::dot(n, ax)) + std::abs(glm::dot(n, ay)) + std::abs(glm::dot(n, az)));
    if (glm::dot(n, centre) + p.w < -reach) return false;
  }
  return true;
}

bool cameraMatrices(const Camera& camera, int width, int height, CameraMatrices& out) {
  if (width <= 0 || height <= 0) return false;
  const glm::quat& q = camera.rotation;
  if (!isFinite(camera.position) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) ||
      !std::isfinite(q.w))
    return false;
  float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (len < 1e-6f) return false;
  glm::quat r = q / len;

  CameraMatrices m;
  m.position = camera.position;
  m.right = r * glm::vec3(1, 0, 0);
  m.up = r * glm::vec3(0, 1, 0);
  m.forward = r * glm::vec3(0, 0, 1);

  // Eye space (OpenGL: x right, y up, looking down -z) = (d.right, d.up, -d.forward). This is a
  // mirror (determinant -1), which is what puts +x on the right when looking down +z.
  glm::mat4 rot(1.0f);
  rot[0] = glm::vec4(m.right.x, m.up.x, -m.forward.x, 0);
  rot[1] = glm::vec4(m.right.y, m.up.y, -m.forward.y, 0);
  rot[2] = glm::vec4(m.right.z, m.up.z, -m.forward.z, 0);
  m.view = glm::translate(rot, -camera.position);

  float fov = std::isfinite(camera.fovDegrees) ? std::clamp(camera.fovDegrees, 1.0f, 170.0f) : 60.0f;
  float nearPlane = std::isfinite(camera.nearPlane) ? std::max(camera.nearPlane, 1e-3f) : 0.1f;
  float farPlane = std::isfinite(camera.farPlane) ? camera.farPlane : 600.0f;
  if (farPlane <= nearPlane * 1.001f) farPlane = nearPlane * 1000.0f;
  m.aspect = float(width) / float(height);
  m.tanHalfFovY = std::tan(glm::radians(fov) * 0.5f);
  // A screen narrower than the design's 9:16 keeps its horizontal view (the road's width) and
  // sees further up and down; a wider one keeps the vertical view and sees more at the sides.
  constexpr float kDesignAspect = kCanvasWidth / kCanvasHeight;
  if (m.aspect < kDesignAspect) m.tanHalfFovY *= kDesignAspect / m.aspect;
  m.projection = glm::perspective(2.0f * std::atan(m.tanHalfFovY), m.aspect, nearPlane, farPlane);
  m.viewProjection = m.projection * m.view;
  out = m;
  return true;
}

}  // namespace kr::render

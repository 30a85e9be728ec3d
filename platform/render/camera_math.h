// View and projection matrices for a Frame's Camera, with the screen convention of frame.h:
// identity rotation looks along +z, +y up, +x on the screen's right.
#pragma once
#include <glm/glm.hpp>

#include "platform/render/frame.h"

namespace kr::render {

struct CameraMatrices {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  glm::vec3 position{0.0f};
  glm::vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};  // world directions of the screen axes
  float tanHalfFovY = 0.577f;
  float aspect = 1.0f;
};

// False when the camera holds NaN/inf or the size is not positive; `out` is then untouched.
// Field of view and clip planes are clamped to sane ranges.
bool cameraMatrices(const Camera& camera, int width, int height, CameraMatrices& out);

bool isFinite(const glm::vec3& v);
bool isFinite(const glm::vec4& v);
bool isFinite(const glm::mat4& m);

}  // namespace kr::render

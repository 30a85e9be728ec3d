// View and projection matrices for a Frame's Camera, with the screen convention of frame.h:
// identity rotation looks along +z, +y up, +x on the screen's right.
#pragma once
#include <glm/glm.hpp>

#include "platform/draw/frame.h"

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

// The six planes of the view frustum (xyz = inward normal, w = offset: inside when
// dot(n, p) + w >= 0), from a view-projection matrix.
struct Frustum {
  glm::vec4 planes[6];
  // True when the box `model` makes of the unit cube (-0.5..0.5) may be inside.
  bool mayContainUnitBox(const glm::mat4& model) const;
};
Frustum frustumOf(const glm::mat4& viewProjection);

// Whether the sky's sun glow can change a pixel of this view: the glow is s^24 * 0.12 (and
// s^512), s the cosine between a view ray and `towardsSun` (unit). Every ray lies within the
// view's half diagonal of its forward direction, which bounds s; below a cosine of 0.4 the glow
// stays under 1e-9, far below what a colour's rounding to 8 bits can show.
bool sunGlowMayShow(const CameraMatrices& camera, const glm::vec3& towardsSun);

// False when the camera holds NaN/inf or the size is not positive; `out` is then untouched.
// Field of view and clip planes are clamped to sane ranges.
bool cameraMatrices(const Camera& camera, int width, int height, CameraMatrices& out);

bool isFinite(const glm::vec3& v);
bool isFinite(const glm::vec4& v);
bool isFinite(const glm::mat4& m);

}  // namespace kr::render

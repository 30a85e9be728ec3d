// What one drawn frame holds: a camera, the environment, lit meshes, trails and the UI on top.
// Plain data: render/scene_frame turns a scene into a Frame, and the GL renderer knows nothing of scenes.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/draw/canvas.h"

namespace kr {

using TextureId = uint32_t;  // 0 = no texture (plain colour)

// Unit meshes, all centred on the origin and 1 unit across (scale them with MeshDraw::model):
//   Cube      -0.5..0.5 on every axis.
//   Sphere    radius 0.5.
//   Cylinder  radius 0.5 around the y axis, y from -0.5 to 0.5 (a coin: scale y thin).
//   Plane     1x1 in the xz plane at y = 0, facing +y (one-sided).
//   Cone      base radius 0.5 at y = -0.5, apex at y = 0.5.
// Faces wind counter-clockwise seen from outside (right-handed); texture v = 0 is the image's top
// row, which lands at the top of side faces.
enum class MeshKind { Cube, Sphere, Cylinder, Plane, Cone };

// With the identity rotation the camera looks along +z with +y up and +x on the RIGHT of the
// screen, as a player running down +z expects: the on-screen basis is (right, up, forward) =
// rotation * (+x, +y, +z). (That is a mirror of the usual right-handed OpenGL view; the renderer
// accounts for it, so meshes modelled counter-clockwise still face outwards.)
// fovDegrees is the vertical field of view on the 9:16 design frame; the aspect comes from the
// target's size, and a narrower (taller) target keeps the design's horizontal field of view.
struct Camera {
  glm::vec3 position{0.0f, 5.0f, -10.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // looks along +z when identity, y up, +x right
  float fovDegrees = 60.0f;
  float nearPlane = 0.1f;
  float farPlane = 600.0f;
};

struct Environment {
  glm::vec3 skyTop{0.25f, 0.5f, 0.9f};
  glm::vec3 skyHorizon{0.75f, 0.87f, 1.0f};
  glm::vec3 sunDirection{-0.4f, -1.0f, 0.5f};  // direction the light travels
  glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
  glm::vec3 ambient{0.38f, 0.42f, 0.5f};
  // Fog fades meshes and trails into skyHorizon by eye depth (distance along the view direction)
  // from fogStart to fogEnd; meshes wholly past fogEnd are not drawn at all.
  float fogStart = 120.0f;  // distance where the course starts fading into the horizon colour
  float fogEnd = 400.0f;
  // Balls shade the boxes near them pixel by pixel. Costly on a software renderer when a large box
  // (a course's ground) is near the ball; such a scene turns it off and lays a soft blob instead.
  bool sphereShadows = true;
  // A soft blob of the "blob" texture on the ground under each member of the cast, obstacle and
  // coin (render/scene_frame.cpp), so what stands beside the ball is easy to place.
  bool blobShadows = true;
};

// Colours are sRGB-ish 0..1; alpha < 1 draws the mesh blended after all opaque ones.
struct MeshDraw {
  MeshKind mesh = MeshKind::Cube;
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  TextureId texture = 0;
  float textureScale = 1.0f;  // repeats of the texture across the mesh
};

// A camera-facing ribbon through points (oldest first) that fades from transparent at the tail
// to `color` (its alpha included) at the head; `width` in world units.
struct TrailDraw {
  std::vector<glm::vec3> points;
  glm::vec4 color{1.0f};
  float width = 0.6f;
};

enum class TextAlign { Left, Centre, Right };

// The UI is in canvas units of the target (see canvas.h: fitCanvas gives the scale, the origin is
// the target's top left), already laid out for its shape; nothing clips the UI to a frame.
//   Quad    fills `rect` with `color` (times `texture`, stretched over the rect, if set), corners
//           rounded by `cornerRadius`, edges anti-aliased.
//   Circle  the disc of diameter min(w, h) centred in `rect`; cornerRadius 0 fills it, and
//           cornerRadius > 0 draws a ring of that stroke width (canvas units) whose outer edge is
//           the disc's edge (the joystick ring). Edges are anti-aliased.
//   Text    `text` in `color` at `fontSize`, aligned left/centre/right in `rect` and centred
//           vertically (on the cap height, so digits and capitals look centred); the text is not
//           clipped to the rect. Characters the font lacks draw as '?'.
struct UiDraw {
  enum class Kind { Quad, Text, Circle } kind = Kind::Quad;
  UiRect rect;  // canvas units
  glm::vec4 color{1.0f};
  TextureId texture = 0;                // quads only
  float cornerRadius = 0;               // quads: rounded corners, canvas units
  std::string text;                     // text only; '\n' starts a new line
  float fontSize = 48.0f;               // text only, canvas units (cap height is about 0.7 of it)
  TextAlign align = TextAlign::Centre;  // text is also centred vertically in its rect
  // Text and quads: a drop shadow in this colour, drawn first (alpha 0: none). Text casts a crisp
  // copy offset down-right by fontSize / 16; a quad a soft, blurred copy below it.
  glm::vec4 shadowColor{0.0f};
};

struct Frame {
  Camera camera;
  Environment environment;
  bool draw3d = true;  // screens without a camera show only the sky backdrop and the UI
  std::vector<MeshDraw> meshes;
  std::vector<TrailDraw> trails;
  std::vector<UiDraw> ui;  // drawn in order, after the 3D view
};

}  // namespace kr

// What one drawn frame holds: a camera, the environment, lit meshes, trails and the UI on top.
// The scene is turned into a Frame by the engine; the renderer knows nothing of scenes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/ui/canvas.h"

namespace kr {

using TextureId = uint32_t;  // 0 = no texture (plain colour)

enum class MeshKind { Cube, Sphere, Cylinder, Plane, Cone };

struct Camera {
  glm::vec3 position{0.0f, 5.0f, -10.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // looks along +z when identity, y up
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
  float fogStart = 120.0f;  // distance where the course starts fading into the horizon colour
  float fogEnd = 400.0f;
};

struct MeshDraw {
  MeshKind mesh = MeshKind::Cube;
  glm::mat4 model{1.0f};
  glm::vec4 color{1.0f};
  TextureId texture = 0;
  float textureScale = 1.0f;  // repeats of the texture across the mesh
};

// A ribbon through points (oldest first) that fades from transparent at the tail to `color`.
struct TrailDraw {
  std::vector<glm::vec3> points;
  glm::vec4 color{1.0f};
  float width = 0.6f;
};

enum class TextAlign { Left, Centre, Right };

struct UiDraw {
  enum class Kind { Quad, Text, Circle } kind = Kind::Quad;
  UiRect rect;              // canvas units
  glm::vec4 color{1.0f};
  TextureId texture = 0;    // quads only
  float cornerRadius = 0;   // quads: rounded corners, canvas units
  std::string text;         // text only; '\n' starts a new line
  float fontSize = 48.0f;   // text only, canvas units (cap height is about 0.7 of it)
  TextAlign align = TextAlign::Centre;  // text is also centred vertically in its rect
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

// Groups a Frame's meshes into instanced batches: one per (mesh kind, detail level, texture),
// opaque ones first (instances front to back, for early depth rejection; the few that span much
// of the view, such as the ground, after the rest), then transparent ones (back to front). Round meshes pick
// a level of detail from their size on screen.
#pragma once
#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/draw/frame.h"
#include "platform/render/camera_math.h"

namespace kr::render {

struct InstanceData {  // the per-instance vertex attributes, 96 bytes
  glm::mat4 model;
  glm::vec4 color;
  float texScale;
  float pad[3];
};

// Which mesh program draws a batch (shaders.cpp): round meshes are lit per pixel; flat ones near
// a shadow-casting sphere receive its shadow; everything else takes the cheap path.
enum class MeshShading { Simple = 0, Receive = 1, Full = 2 };

struct InstanceBatch {
  MeshKind mesh = MeshKind::Cube;
  int detail = 0;  // level of detail (meshes.h)
  MeshShading shading = MeshShading::Simple;
  TextureId texture = 0;
  bool transparent = false;
  size_t first = 0, count = 0;  // range in the instance array
};

struct CullView {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0, 0, 1};
  const Frustum* frustum = nullptr;  // null: no frustum culling
  float maxDistance = 1e30f;         // meshes wholly beyond this (full fog) are dropped
  float pixelsPerUnitAtOne = 0;      // viewport height / (2 tan(fov/2)); 0: full detail
  // Spheres (centre, radius) whose shadows and occlusion the full program draws, and the
  // direction the sunlight travels (unit).
  const std::vector<glm::vec4>* shadowCasters = nullptr;
  glm::vec3 sunTravel{0, -1, 0};
};

// Whether a bounding sphere (centre, radius) may receive a caster's shadow or occlusion: within
// four caster radii, or near the caster's shadow ray (up to 30 radii long, widening with the
// penumbra as the shader's does).
bool mayReceiveShadow(const glm::vec3& centre, float radius, const glm::vec4& caster,
                      const glm::vec3& sunTravel);

// Meshes with NaN/inf matrices or colours, or alpha <= 0, are skipped, and so are those outside
// the frustum or wholly past maxDistance; textures that `textureKnown` rejects draw untextured.
// Returns the number of meshes culled.
size_t buildInstanceBatches(const std::vector<MeshDraw>& meshes, const CullView& view,
                            const std::function<bool(TextureId)>& textureKnown,
                            std::vector<InstanceData>& instances, std::vector<InstanceBatch>& batches);

// Up to `count` opaque spheres (centre, radius) that look biggest from the camera: the ones whose
// shadows the mesh shader works out analytically. Only spheres in sight (inside `frustum` when
// given, and no further than `maxDistance`) compete, so leaving out-of-sight scenery out of the
// frame does not change which shadows are drawn.
void pickShadowSpheres(const std::vector<MeshDraw>& meshes, const glm::vec3& cameraPos,
                       const Frustum* frustum, float maxDistance, size_t count, std::vector<glm::vec4>& out);

}  // namespace kr::render

// Procedural unit meshes (sizes in frame.h): positions, normals and UVs, indexed triangles wound
// counter-clockwise seen from outside.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/draw/frame.h"

namespace kr::render {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

MeshData makeCube();  // 24 vertices: flat normals, each face's UVs 0..1
MeshData makeSphere(int slices, int stacks);
MeshData makeCylinder(int slices);  // smooth side, flat caps
MeshData makePlane();
MeshData makeCone(int slices);  // smooth side, flat base

// Levels of detail: round meshes (sphere, cylinder, cone) come in kDetailLevels tessellations so
// small or distant ones cost few triangles (llvmpipe's vertex stage costs per index, serially).
// Cubes and planes have one level.
constexpr int kDetailLevels = 7;
int detailLevels(MeshKind kind);  // 1 or kDetailLevels
int detailSegments(int level);    // segments around for a round mesh
// The level whose silhouette stays within about a pixel for a projected radius in pixels.
int detailForRadius(MeshKind kind, float radiusPixels);
MeshData makeUnitMesh(MeshKind kind, int level = kDetailLevels - 1);

}  // namespace kr::render

// Procedural unit meshes (sizes in frame.h): positions, normals and UVs, indexed triangles wound
// counter-clockwise seen from outside.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/frame.h"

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

MeshData makeCube();                      // 24 vertices: flat normals, each face's UVs 0..1
MeshData makeSphere(int slices, int stacks);
MeshData makeCylinder(int slices);        // smooth side, flat caps
MeshData makePlane();
MeshData makeCone(int slices);            // smooth side, flat base
MeshData makeUnitMesh(MeshKind kind);     // the renderer's chosen detail for each kind

}  // namespace kr::render

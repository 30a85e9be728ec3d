// Triangle-mesh colliders: ground and walls of any shape, as one static body of triangles. Bullet
// builds a tree of them once; a ball rolling across the seam of two triangles is kept from knocking
// on the edge between them (Bullet's internal-edge fix, applied to each new contact with the mesh).
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <cmath>

#include "platform/physics/world_parts.h"

namespace kr {
namespace {

// Corners farther out than this are a mistake in the course, not a course.
constexpr float kFarthestCorner = 1e5f;

struct MeshParts final : ShapeParts {
  std::vector<int> indices;                           // three a triangle
  std::vector<btScalar> corners;                      // x, y, z a corner
  std::unique_ptr<btTriangleIndexVertexArray> array;  // reads the two lists above
  btTriangleInfoMap edges;                            // which triangle edges are inside the mesh
};

bool finite(glm::vec3 c) {
  return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z);
}

bool cornerFits(glm::vec3 c) {
  return finite(c) && std::fabs(c.x) <= kFarthestCorner && std::fabs(c.y) <= kFarthestCorner &&
         std::fabs(c.z) <= kFarthestCorner;
}

bool hasArea(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  const glm::vec3 n = glm::cross(b - a, c - a);
  return glm::dot(n, n) > 1e-12f;
}

// Called by Bullet for each new contact point of a body that asks for it (the mesh bodies): a point
// on a triangle's inner edge gets the normal of the surface, not of the edge.
bool smoothInnerEdges(btManifoldPoint& point, const btCollisionObjectWrapper* a, int partA, int indexA,
                      const btCollisionObjectWrapper* b, int partB, int indexB) {
  if (a->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(point, a, b, partA, indexA);
  else if (b->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(point, b, a, partB, indexB);
  return false;
}

}  // namespace

std::string meshProblem(const TriangleMesh& mesh) {
  if (mesh.triangles.empty()) return "no triangles";
  if (mesh.triangles.size() % 3 != 0) return "corner indices that are not three a triangle";
  for (size_t i = 0; i < mesh.corners.size(); ++i)
    if (!cornerFits(mesh.corners[i]))
      return "corner " + std::to_string(i) + " is not a finite point within " +
             std::to_string(static_cast<int>(kFarthestCorner));
  for (size_t t = 0; t < mesh.triangles.size(); t += 3) {
    for (size_t k = 0; k < 3; ++k)
      if (mesh.triangles[t + k] >= mesh.corners.size())
        return "triangle " + std::to_string(t / 3) + " names corner " +
               std::to_string(mesh.triangles[t + k]) + " of " + std::to_string(mesh.corners.size());
    if (!hasArea(mesh.corners[mesh.triangles[t]], mesh.corners[mesh.triangles[t + 1]],
                 mesh.corners[mesh.triangles[t + 2]]))
      return "triangle " + std::to_string(t / 3) + " has no area";
  }
  return "";
}

std::unique_ptr<btCollisionShape> makeMeshShape(const TriangleMesh* mesh,
                                                std::unique_ptr<ShapeParts>& parts) {
  auto p = std::make_unique<MeshParts>();
  if (mesh) {
    for (glm::vec3 c : mesh->corners) p->corners.insert(p->corners.end(), {c.x, c.y, c.z});
    const size_t n = mesh->corners.size();
    for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
      const uint32_t i = mesh->triangles[t], j = mesh->triangles[t + 1], k = mesh->triangles[t + 2];
      if (i >= n || j >= n || k >= n) continue;
      const glm::vec3 a = mesh->corners[i], b = mesh->corners[j], c = mesh->corners[k];
      if (!cornerFits(a) || !cornerFits(b) || !cornerFits(c) || !hasArea(a, b, c)) continue;
      p->indices.insert(p->indices.end(), {static_cast<int>(i), static_cast<int>(j), static_cast<int>(k)});
    }
  }
  if (p->indices.empty()) return std::make_unique<btEmptyShape>();  // meets nothing
  p->array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(p->indices.size() / 3), p->indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(p->corners.size() / 3), p->corners.data(), static_cast<int>(3 * sizeof(btScalar)));
  auto shape = std::make_unique<btBvhTriangleMeshShape>(p->array.get(), true);
  btGenerateInternalEdgeInfo(shape.get(), &p->edges);
  gContactAddedCallback = smoothInnerEdges;
  parts = std::move(p);
  return shape;
}

}  // namespace kr

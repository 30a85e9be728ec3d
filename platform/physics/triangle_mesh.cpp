// Triangle-mesh colliders: ground and walls of any shape, as one static body of triangles. Bullet
// builds a tree of them once; a ball rolling across the seam of two triangles is kept from knocking
// on the edge between them (Bullet's internal-edge fix, applied to each new contact with the mesh).
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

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

// A ball touching the mesh rests on a face, wherever Bullet found the contact: a point on the seam
// of two triangles comes out of Bullet's edge fix with the face's normal but still off to one side of
// the ball, and a point there on a spinning ball moves along that normal, so the solver would throw
// the ball up off the road. The point is put back under the ball's centre along the normal, at the
// ball's true distance from the face's plane.
void underTheBall(btManifoldPoint& point, const btCollisionObjectWrapper* triangleWrap,
                  const btCollisionObjectWrapper* ballWrap, bool triangleIsB) {
  if (ballWrap->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return;
  const auto* triangle = static_cast<const btTriangleShape*>(triangleWrap->getCollisionShape());
  const btTransform& mesh = triangleWrap->getWorldTransform();
  btVector3 face = mesh.getBasis() * (triangle->m_vertices1[1] - triangle->m_vertices1[0])
                                         .cross(triangle->m_vertices1[2] - triangle->m_vertices1[0]);
  if (face.length2() < 1e-12f) return;
  face.normalize();
  // The normal from the triangle towards the ball; only a contact on the face's own side is moved.
  const btVector3 up = triangleIsB ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
  if (up.dot(face) < 0) face = -face;
  if (up.dot(face) < 0.9999f) return;  // an outer edge or a corner: Bullet's own contact stands
  const btVector3 centre = ballWrap->getWorldTransform().getOrigin();
  const btScalar radius = static_cast<const btSphereShape*>(ballWrap->getCollisionShape())->getRadius();
  const btScalar distance = (centre - mesh * triangle->m_vertices1[0]).dot(face) - radius;
  const btVector3 onBall = centre - face * radius, onTriangle = onBall - face * distance;
  point.m_distance1 = distance;
  point.m_normalWorldOnB = triangleIsB ? face : -face;
  const btVector3 onA = triangleIsB ? onBall : onTriangle, onB = triangleIsB ? onTriangle : onBall;
  const btCollisionObjectWrapper* a = triangleIsB ? ballWrap : triangleWrap;
  const btCollisionObjectWrapper* b = triangleIsB ? triangleWrap : ballWrap;
  point.m_positionWorldOnA = onA;
  point.m_positionWorldOnB = onB;
  point.m_localPointA = a->getWorldTransform().invXform(onA);
  point.m_localPointB = b->getWorldTransform().invXform(onB);
}

// Called by Bullet for each new contact point of a body that asks for it (the mesh bodies): a point
// on a triangle's inner edge gets the normal of the surface, not of the edge.
bool smoothInnerEdges(btManifoldPoint& point, const btCollisionObjectWrapper* a, int partA, int indexA,
                      const btCollisionObjectWrapper* b, int partB, int indexB) {
  if (a->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    btAdjustInternalEdgeContacts(point, a, b, partA, indexA);
    underTheBall(point, a, b, /*triangleIsB=*/false);
  } else if (b->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    btAdjustInternalEdgeContacts(point, b, a, partB, indexB);
    underTheBall(point, b, a, /*triangleIsB=*/true);
  }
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

#include "platform/render/meshes.h"

#include <algorithm>
#include <cmath>

namespace kr::render {
namespace {

constexpr float kPi = 3.14159265358979f;

void addQuad(MeshData& m, glm::vec3 centre, glm::vec3 right, glm::vec3 up) {
  // right x up points outwards; corners counter-clockwise seen from outside.
  glm::vec3 n = glm::normalize(glm::cross(right, up));
  auto base = uint16_t(m.vertices.size());
  m.vertices.push_back({centre - right - up, n, {0, 1}});
  m.vertices.push_back({centre + right - up, n, {1, 1}});
  m.vertices.push_back({centre + right + up, n, {1, 0}});
  m.vertices.push_back({centre - right + up, n, {0, 0}});
  for (uint16_t i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(uint16_t(base + i));
}

void addTriangle(MeshData& m, uint16_t a, uint16_t b, uint16_t c) {
  m.indices.push_back(a);
  m.indices.push_back(b);
  m.indices.push_back(c);
}

// A flat disc at height y facing +y (up) or -y.
void addDisc(MeshData& m, int slices, float y, bool up) {
  glm::vec3 n(0, up ? 1.0f : -1.0f, 0);
  auto centre = uint16_t(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int i = 0; i <= slices; ++i) {
    float a = 2 * kPi * float(i) / float(slices);
    float x = std::sin(a) * 0.5f, z = std::cos(a) * 0.5f;
    m.vertices.push_back({{x, y, z}, n, {0.5f + x, 0.5f - z}});
  }
  for (int i = 0; i < slices; ++i) {
    auto a = uint16_t(centre + 1 + i), b = uint16_t(centre + 2 + i);
    // (centre, a, b) has normal a x b = +y: counter-clockwise seen from above.
    if (up)
      addTriangle(m, centre, a, b);
    else
      addTriangle(m, centre, b, a);
  }
}

}  // namespace

MeshData makeCube() {
  MeshData m;
  const float h = 0.5f;
  addQuad(m, {h, 0, 0}, {0, 0, -h}, {0, h, 0});   // +x
  addQuad(m, {-h, 0, 0}, {0, 0, h}, {0, h, 0});   // -x
  addQuad(m, {0, 0, h}, {h, 0, 0}, {0, h, 0});    // +z
  addQuad(m, {0, 0, -h}, {-h, 0, 0}, {0, h, 0});  // -z
  addQuad(m, {0, h, 0}, {h, 0, 0}, {0, 0, -h});   // +y
  addQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, h});   // -y
  return m;
}

MeshData makePlane() {
  MeshData m;
  addQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, -0.5f});
  return m;
}

MeshData makeSphere(int slices, int stacks) {
  slices = std::clamp(slices, 3, 128);
  stacks = std::clamp(stacks, 2, 64);
  MeshData m;
  for (int s = 0; s <= stacks; ++s) {
    float v = float(s) / float(stacks);
    float phi = v * kPi;  // 0 at the top
    for (int i = 0; i <= slices; ++i) {
      float u = float(i) / float(slices);
      float theta = u * 2 * kPi;
      glm::vec3 n(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
      m.vertices.push_back({n * 0.5f, n, {u, v}});
    }
  }
  int row = slices + 1;
  for (int s = 0; s < stacks; ++s)
    for (int i = 0; i < slices; ++i) {
      auto a = uint16_t(s * row + i), b = uint16_t(a + 1), c = uint16_t(a + row), d = uint16_t(c + 1);
      // a, b on the upper ring (b towards +theta, the viewer's right), c, d below them.
      if (s != 0) addTriangle(m, a, c, b);
      if (s != stacks - 1) addTriangle(m, b, c, d);
    }
  return m;
}

MeshData makeCylinder(int slices) {
  slices = std::clamp(slices, 3, 256);
  MeshData m;
  for (int i = 0; i <= slices; ++i) {
    float u = float(i) / float(slices);
    float a = u * 2 * kPi;
    glm::vec3 n(std::sin(a), 0, std::cos(a));
    m.vertices.push_back({{n.x * 0.5f, 0.5f, n.z * 0.5f}, n, {u, 0}});
    m.vertices.push_back({{n.x * 0.5f, -0.5f, n.z * 0.5f}, n, {u, 1}});
  }
  for (int i = 0; i < slices; ++i) {
    auto t0 = uint16_t(2 * i), b0 = uint16_t(t0 + 1), t1 = uint16_t(t0 + 2), b1 = uint16_t(t0 + 3);
    addTriangle(m, t0, b0, b1);
    addTriangle(m, t0, b1, t1);
  }
  addDisc(m, slices, 0.5f, true);
  addDisc(m, slices, -0.5f, false);
  return m;
}

MeshData makeCone(int slices) {
  slices = std::clamp(slices, 3, 256);
  MeshData m;
  // Side normal: slope of a cone of radius 0.5 over height 1.
  const float ny = 0.5f / std::sqrt(1.25f), nr = 1.0f / std::sqrt(1.25f);
  for (int i = 0; i <= slices; ++i) {
    float u = float(i) / float(slices);
    float a = u * 2 * kPi, am = (float(i) + 0.5f) / float(slices) * 2 * kPi;
    glm::vec3 n(std::sin(a) * nr, ny, std::cos(a) * nr);
    glm::vec3 nm(std::sin(am) * nr, ny, std::cos(am) * nr);
    m.vertices.push_back({{0, 0.5f, 0}, nm, {u + 0.5f / float(slices), 0}});             // apex
    m.vertices.push_back({{std::sin(a) * 0.5f, -0.5f, std::cos(a) * 0.5f}, n, {u, 1}});  // rim
  }
  for (int i = 0; i < slices; ++i) {
    auto apex = uint16_t(2 * i), b0 = uint16_t(apex + 1), b1 = uint16_t(apex + 3);
    addTriangle(m, apex, b0, b1);
  }
  addDisc(m, slices, -0.5f, false);
  return m;
}

int detailLevels(MeshKind kind) {
  return kind == MeshKind::Sphere || kind == MeshKind::Cylinder || kind == MeshKind::Cone ? kDetailLevels : 1;
}

int detailSegments(int level) {
  static constexpr int kSegments[kDetailLevels] = {4, 6, 8, 12, 18, 28, 48};
  return kSegments[std::clamp(level, 0, kDetailLevels - 1)];
}

int detailForRadius(MeshKind kind, float radiusPixels) {
  if (detailLevels(kind) == 1) return 0;
  if (!(radiusPixels >= 0)) return kDetailLevels - 1;  // NaN: be safe, full detail
  // A chord of N segments departs from the circle by R (1 - cos(pi / N)) ~ R pi^2 / (2 N^2):
  // within a pixel (what aliasing without MSAA shows anyway) needs N >= pi sqrt(R / 2).
  float needed = 3.14159265f * std::sqrt(radiusPixels * 0.5f);
  for (int level = 0; level < kDetailLevels; ++level)
    if (float(detailSegments(level)) >= needed) return level;
  return kDetailLevels - 1;
}

MeshData makeUnitMesh(MeshKind kind, int level) {
  const int n = detailSegments(level);
  switch (kind) {
    case MeshKind::Cube:
      return makeCube();
    case MeshKind::Sphere:
      return makeSphere(n, std::max(2, n / 2));  // stacks as fine as the slices
    case MeshKind::Cylinder:
      return makeCylinder(n);
    case MeshKind::Plane:
      return makePlane();
    case MeshKind::Cone:
      return makeCone(n);
  }
  return makeCube();
}

}  // namespace kr::render

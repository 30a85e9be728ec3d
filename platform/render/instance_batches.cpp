#include "platform/render/instance_batches.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/render/camera_math.h"
#include "platform/render/meshes.h"

namespace kr::render {
namespace {

// Bounding radius above which an opaque mesh counts as ground-like (see below).
constexpr float kLargeRadius = 50.0f;

}  // namespace

bool mayReceiveShadow(const glm::vec3& centre, float radius, const glm::vec4& caster,
                      const glm::vec3& sunTravel) {
  glm::vec3 c(caster);
  float r = caster.w;
  glm::vec3 rel = centre - c;
  if (glm::length(rel) < radius + 4.0f * r) return true;
  float t = std::clamp(glm::dot(rel, sunTravel), 0.0f, 30.0f * r);
  return glm::distance(centre, c + sunTravel * t) < radius + r + t * 0.25f;
}

size_t buildInstanceBatches(const std::vector<MeshDraw>& meshes, const CullView& view,
                            const std::function<bool(TextureId)>& textureKnown,
                            std::vector<InstanceData>& instances, std::vector<InstanceBatch>& batches) {
  instances.clear();
  batches.clear();
  struct Item {
    bool transparent;
    bool large;   // opaque and spanning much of the view: drawn after the rest
    float reach;  // of a large one: its nearest point's distance from the camera
    int mesh;
    int detail;
    int shading;
    TextureId texture;
    float depth;
    const MeshDraw* draw;
  };
  std::vector<Item> items;
  items.reserve(meshes.size());
  size_t culled = 0;
  for (const MeshDraw& m : meshes) {
    int kind = int(m.mesh);
    if (kind < 0 || kind > int(MeshKind::Cone)) continue;
    if (!isFinite(m.model) || !isFinite(m.color) || m.color.w <= 0.0f) continue;
    // Every unit mesh fits in the unit cube, so the cube's box is a safe bound for all kinds.
    if (view.frustum && !view.frustum->mayContainUnitBox(m.model)) {
      ++culled;
      continue;
    }
    glm::vec3 centre(m.model[3]);
    float radius = 0.5f * (glm::length(glm::vec3(m.model[0])) + glm::length(glm::vec3(m.model[1])) +
                           glm::length(glm::vec3(m.model[2])));
    float depth = glm::dot(centre - view.position, view.forward);  // eye depth, as the fog uses
    if (!std::isfinite(depth)) depth = 0;
    if (depth - radius > view.maxDistance) {
      ++culled;
      continue;
    }
    TextureId tex = m.texture != 0 && textureKnown && textureKnown(m.texture) ? m.texture : 0;
    int detail = kDetailLevels - 1;
    if (detailLevels(m.mesh) > 1 && view.pixelsPerUnitAtOne > 0) {
      // The widest axis bounds the silhouette; nearer than a unit counts as a unit away.
      float r = 0.5f * std::max({glm::length(glm::vec3(m.model[0])), glm::length(glm::vec3(m.model[1])),
                                 glm::length(glm::vec3(m.model[2]))});
      float d = std::max(glm::distance(centre, view.position) - r, 1.0f);
      detail = detailForRadius(m.mesh, r * view.pixelsPerUnitAtOne / d);
    } else if (detailLevels(m.mesh) == 1) {
      detail = 0;
    }
    MeshShading shading = detailLevels(m.mesh) > 1 ? MeshShading::Full : MeshShading::Simple;
    if (shading == MeshShading::Simple && view.shadowCasters) {
      // Half the box's diagonal bounds it more tightly than `radius`.
      float reach = 0.5f * std::sqrt(glm::dot(glm::vec3(m.model[0]), glm::vec3(m.model[0])) +
                                     glm::dot(glm::vec3(m.model[1]), glm::vec3(m.model[1])) +
                                     glm::dot(glm::vec3(m.model[2]), glm::vec3(m.model[2])));
      for (const glm::vec4& caster : *view.shadowCasters)
        if (mayReceiveShadow(centre, reach, caster, view.sunTravel)) {
          shading = MeshShading::Receive;
          break;
        }
    }
    bool transparent = m.color.w < 1.0f;
    // The ground, the terrain and the long borders cover much of the screen behind everything
    // else: drawn last among the opaque meshes, early depth testing skips every pixel that the
    // scenery, the stripes and the cast on them already cover. Among themselves they go near to
    // far by the nearest point of their box (their centres say little).
    bool large = !transparent && radius > kLargeRadius;
    float reach = 0;
    if (large) {
      glm::mat4 inverse = glm::inverse(m.model);
      glm::vec3 local =
          glm::clamp(glm::vec3(inverse * glm::vec4(view.position, 1.0f)), glm::vec3(-0.5f), glm::vec3(0.5f));
      reach = glm::distance(glm::vec3(m.model * glm::vec4(local, 1.0f)), view.position);
      if (!std::isfinite(reach)) reach = 0;
    }
    // Opaque sort near to far (negated for transparent: far to near) inside each group.
    items.push_back(
        {transparent, large, reach, kind, detail, int(shading), tex, transparent ? -depth : depth, &m});
  }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return std::tie(a.transparent, a.large, a.reach, a.shading, a.mesh, a.detail, a.texture, a.depth) <
           std::tie(b.transparent, b.large, b.reach, b.shading, b.mesh, b.detail, b.texture, b.depth);
  });
  instances.reserve(items.size());
  for (const Item& it : items) {
    if (batches.empty() || batches.back().transparent != it.transparent ||
        int(batches.back().mesh) != it.mesh || batches.back().detail != it.detail ||
        int(batches.back().shading) != it.shading || batches.back().texture != it.texture) {
      InstanceBatch b;
      b.mesh = MeshKind(it.mesh);
      b.detail = it.detail;
      b.shading = MeshShading(it.shading);
      b.texture = it.texture;
      b.transparent = it.transparent;
      b.first = instances.size();
      batches.push_back(b);
    }
    InstanceData d{};
    d.model = it.draw->model;
    d.color = glm::clamp(it.draw->color, glm::vec4(0.0f), glm::vec4(1.0f));
    float s = it.draw->textureScale;
    d.texScale = std::isfinite(s) ? std::clamp(s, -1e4f, 1e4f) : 1.0f;
    instances.push_back(d);
    ++batches.back().count;
  }
  return culled;
}

void pickShadowSpheres(const std::vector<MeshDraw>& meshes, const glm::vec3& cameraPos,
                       const Frustum* frustum, float maxDistance, size_t count, std::vector<glm::vec4>& out) {
  out.clear();
  std::vector<std::pair<float, glm::vec4>> scored;
  for (const MeshDraw& m : meshes) {
    if (m.mesh != MeshKind::Sphere || !(m.color.w >= 1.0f) || !isFinite(m.model)) continue;
    glm::vec3 centre(m.model[3]);
    // Scaled unevenly it is an ellipsoid: the mean axis is a fair stand-in.
    float r = (glm::length(glm::vec3(m.model[0])) + glm::length(glm::vec3(m.model[1])) +
               glm::length(glm::vec3(m.model[2]))) /
              6.0f;
    if (!(r > 1e-4f) || !std::isfinite(r)) continue;
    if (frustum && !frustum->mayContainUnitBox(m.model)) continue;
    if (glm::distance(centre, cameraPos) - r > maxDistance) continue;
    float score = r / std::max(glm::distance(centre, cameraPos), 1e-3f);
    scored.push_back({score, glm::vec4(centre, r)});
  }
  size_t n = std::min(count, scored.size());
  std::partial_sort(scored.begin(), scored.begin() + std::ptrdiff_t(n), scored.end(),
                    [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < n; ++i) out.push_back(scored[i].second);
}

}  // namespace kr::render

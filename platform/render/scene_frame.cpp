#include "platform/render/scene_frame.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/scene.h"
#include "platform/ui/layout.h"

namespace kr {
namespace {

TextureId textureOf(const std::string& name, TextureId& cached, const TextureLookup& textures) {
  if (name.empty() || !textures) return 0;
  if (!cached) cached = textures(name);
  return cached;
}

// The ring round the button that keys and pads press: shown once they are used, until a pointer is.
bool showsFocus(const Scene& scene, const UiElement& e) {
  return scene.focusShown && scene.focused == &e;
}

void addUi(Frame& frame, UiElement& e, const Screen& screen, const TextureLookup& textures, bool focused) {
  const UiRect rect = e.kind == UiElement::Kind::Image ? drawnRect(e, screen) : laidOut(e, screen);
  switch (e.kind) {
    case UiElement::Kind::Image: {
      auto& img = static_cast<Image&>(e);
      UiDraw d;
      d.rect = rect;
      d.color = img.color;
      d.cornerRadius = img.cornerRadius;
      d.texture = textureOf(img.texture, img.textureId, textures);
      frame.ui.push_back(d);
      break;
    }
    case UiElement::Kind::Label: {
      auto& label = static_cast<Label&>(e);
      if (label.text.empty()) break;
      UiDraw d;
      d.kind = UiDraw::Kind::Text;
      d.rect = rect;
      d.color = label.color;
      d.text = label.text;
      d.fontSize = label.fontSize;
      d.align = label.align;
      frame.ui.push_back(d);
      break;
    }
    case UiElement::Kind::Button: {
      auto& b = static_cast<Button&>(e);
      if (focused) {
        // A bright halo a little larger than the button, drawn under it: a ring on any background.
        constexpr float kRing = 12;
        UiDraw halo;
        halo.rect = {rect.x - kRing, rect.y - kRing, rect.w + 2 * kRing, rect.h + 2 * kRing};
        halo.color = {1.0f, 0.85f, 0.2f, 1.0f};
        halo.cornerRadius = b.cornerRadius + kRing;
        halo.shadowColor = {0.0f, 0.0f, 0.0f, 0.5f};
        frame.ui.push_back(halo);
      }
      UiDraw d;
      d.rect = rect;
      d.color = b.color;
      // Feedback: a held button darkens, a button that cannot be pressed fades.
      if (b.pressed) d.color = glm::vec4(glm::vec3(d.color) * 0.8f, d.color.a);
      if (!b.interactable) d.color.a *= 0.45f;
      d.cornerRadius = b.cornerRadius;
      frame.ui.push_back(d);
      if (!b.text.empty()) {
        UiDraw t;
        t.kind = UiDraw::Kind::Text;
        t.rect = rect;
        t.text = b.text;
        t.fontSize = b.fontSize;
        t.color = b.textColor;
        if (!b.interactable) t.color.a *= 0.6f;
        frame.ui.push_back(t);
      }
      break;
    }
    case UiElement::Kind::Joystick: {
      auto& j = static_cast<Joystick&>(e);
      // Dark rims round the pale ring and thumb keep both readable on snow as on grass.
      const glm::vec4 rim{0.04f, 0.07f, 0.12f, 0.75f};
      UiDraw ring;
      ring.kind = UiDraw::Kind::Circle;
      ring.rect = rect;
      ring.color = j.color;
      frame.ui.push_back(ring);
      UiDraw ringRim = ring;
      ringRim.color = rim;
      ringRim.cornerRadius = 7;
      frame.ui.push_back(ringRim);
      float r = std::min(rect.w, rect.h) * 0.5f;
      float thumb = r * 0.45f;
      float cx = rect.x + rect.w * 0.5f + j.thumb.x * (r - thumb);
      float cy = rect.y + rect.h * 0.5f + j.thumb.y * (r - thumb);
      UiDraw t;
      t.kind = UiDraw::Kind::Circle;
      t.rect = {cx - thumb, cy - thumb, thumb * 2, thumb * 2};
      t.color = glm::vec4(1.0f, 1.0f, 1.0f, j.pointerId >= 0 ? 0.95f : 0.75f);
      frame.ui.push_back(t);
      UiDraw thumbRim = t;
      thumbRim.color = rim;
      thumbRim.cornerRadius = 6;
      frame.ui.push_back(thumbRim);
      break;
    }
  }
}

// Bounds an object's look (main mesh and pieces) by a sphere about its position; rotation-proof.
float reachOf(const Object& o) {
  const MeshPart& m = *o.mesh;
  float reach = 0;
  if (m.visible) reach = glm::length(m.offset) + 0.5f * glm::length(o.transform.scale * m.scale);
  for (const SubMesh& p : m.pieces)
    reach = std::max(reach, glm::length(p.offset) + 0.5f * glm::length(p.size));
  return reach;
}

// What drawing hands over of one object: all of it, its main mesh, or one of its pieces.
struct Entry {
  static constexpr int32_t kWhole = -2, kMain = -1;
  uint32_t object;
  int32_t piece;  // kWhole, kMain or the index of a piece
  bool operator<(const Entry& e) const { return object != e.object ? object < e.object : piece < e.piece; }
};

}  // namespace

// The still scenery's pieces by the cell of their centre along z (a course's ground, its borders
// and its trees are pieces of a few objects that run its whole length). Whatever moves, has
// behaviours with per-frame or per-step work, a body that is not static, a camera, a trail, UI or
// no mesh is a mover, handed over whole every frame; so is a piece larger than a few cells. A piece of
// still scenery that moves after all (Object::noteMoved) makes its object a mover from then on.
// A blob shadow on the ground under each member of the cast, obstacle and coin: anything with a
// still or moving (not a falling) body no larger across than this. The ball lays its own.
constexpr float kLargestCaster = 6.0f;

// The blob shadows' ground: the tops of the scene's large still bodies (the road, its floors),
// which a blob under a coin or a bird lies on.
struct GroundTop {
  float minX, maxX, minZ, maxZ, top, bottom;
};

struct DrawIndex {
  static constexpr float kCell = 8.0f;
  static constexpr float kLargest = 24.0f;
  uint64_t version = 0;
  float firstZ = 0;
  float reach = 0;  // the largest reach of an indexed entry
  std::vector<std::vector<Entry>> cells;
  std::vector<Entry> always;   // ascending
  std::vector<Entry> visible;  // scratch for one frame
  std::vector<GroundTop> ground;

  void rebuild(const Scene& scene) {
    version = scene.version();
    cells.clear();
    always.clear();
    ground.clear();
    reach = 0;
    const auto& objects = scene.objects();
    std::vector<std::pair<Entry, float>> still;  // (entry, z)
    float lo = 0, hi = 0;
    auto place = [&](Entry e, glm::vec3 centre, float r) {
      if (!(r <= kLargest) || !std::isfinite(centre.z)) {
        always.push_back(e);
        return;
      }
      if (still.empty()) lo = hi = centre.z;
      lo = std::min(lo, centre.z);
      hi = std::max(hi, centre.z);
      reach = std::max(reach, r);
      still.push_back({e, centre.z});
    };
    for (uint32_t i = 0; i < objects.size(); ++i) {
      Object& o = *objects[i];
      o.setInDrawIndex(false);
      if (o.body && o.body->kind() == BodyKind::Static) {
        glm::vec3 lo3, hi3;
        o.body->bounds(lo3, hi3);
        if (hi3.x - lo3.x > kLargestCaster || hi3.z - lo3.z > kLargestCaster)
          ground.push_back({lo3.x, hi3.x, lo3.z, hi3.z, hi3.y, lo3.y});
      }
      // Only meshes of still scenery are indexed: anything else is handed over every frame, so a
      // part that drawing learns later is never left out by the index.
      bool moves = o.camera || o.trail || o.ui || !o.mesh || o.movedSinceLoad() ||
                   (o.body && o.body->kind() != BodyKind::Static);
      for (auto& b : o.behaviours)
        moves = moves || b->hasHook(Behaviour::kUpdate) || b->hasHook(Behaviour::kFixedUpdate);
      if (moves) {
        always.push_back({i, Entry::kWhole});
        continue;
      }
      o.setInDrawIndex(true);
      const MeshPart& m = *o.mesh;
      const Transform& t = o.transform;
      if (m.spinDegreesPerSecond != 0) {  // its pieces turn about its position
        place({i, Entry::kWhole}, t.position, reachOf(o));
        continue;
      }
      if (m.visible)
        place({i, Entry::kMain}, t.position + t.rotation * m.offset, 0.5f * glm::length(t.scale * m.scale));
      for (size_t p = 0; p < m.pieces.size(); ++p)
        place({i, static_cast<int32_t>(p)}, t.position + t.rotation * m.pieces[p].offset,
              0.5f * glm::length(m.pieces[p].size));
    }
    firstZ = lo;
    cells.resize(still.empty() ? 0 : static_cast<size_t>((hi - lo) / kCell) + 1);
    for (auto& [e, z] : still) cells[static_cast<size_t>((z - lo) / kCell)].push_back(e);
  }

  // What to hand over, in scene order: the movers and large pieces, and the scenery's pieces in
  // cells that [zMin, zMax] (widened by the largest reach) touches.
  const std::vector<Entry>& collect(float zMin, float zMax) {
    visible = always;
    if (!cells.empty() && zMax + reach >= firstZ && zMin - reach <= firstZ + kCell * float(cells.size())) {
      auto cellOf = [&](float z) {
        return static_cast<size_t>(std::clamp((z - firstZ) / kCell, 0.0f, float(cells.size() - 1)));
      };
      for (size_t c = cellOf(zMin - reach), last = cellOf(zMax + reach); c <= last; ++c)
        visible.insert(visible.end(), cells[c].begin(), cells[c].end());
      std::sort(visible.begin(), visible.end());  // scene order, as the renderer's ties expect
    }
    return visible;
  }
};

namespace {

// The ground's height under a caster's foot at (x, z), from the bounds of the large still bodies
// there: the highest top no higher than the foot (a flat road, a box, the crest of a hill under
// it); or, where a shaped ground rises elsewhere above the foot, its lowest point when the foot is
// near it (a coin floating over the flat). False when neither holds: a caster on a slope stands on
// its own foot.
bool groundUnder(const std::vector<GroundTop>& ground, float x, float z, float foot, float& height) {
  bool found = false;
  for (const GroundTop& g : ground) {
    if (x < g.minX || x > g.maxX || z < g.minZ || z > g.maxZ) continue;
    const float h = g.top <= foot + 0.1f ? g.top : foot - g.bottom < 0.6f ? g.bottom : NAN;
    if (std::isfinite(h) && (!found || h > height)) {
      height = h;
      found = true;
    }
  }
  return found;
}

// The soft dark blob under a caster: a plane of the blob texture a little wider than the
// caster's footprint, on the ground under it (or at its foot, where no large body lies under it:
// the cast beside the road stands on scenery), fainter and wider the higher it floats. All of them
// share one mesh kind and texture, so they draw in one instanced call.
void addBlob(Frame& frame, const Object& o, const std::vector<GroundTop>& ground, TextureId shadow) {
  glm::vec3 lo, hi;
  o.body->bounds(lo, hi);
  const glm::vec3 size = hi - lo;
  if (!(size.x <= kLargestCaster && size.z <= kLargestCaster && size.x > 0 && size.z > 0)) return;
  const float x = (lo.x + hi.x) * 0.5f, z = (lo.z + hi.z) * 0.5f;
  float floor = lo.y;
  groundUnder(ground, x, z, lo.y, floor);
  const float lift = std::max(lo.y - floor, 0.0f);
  constexpr float kHighest = 5.0f;  // higher than this, no shadow worth drawing
  if (lift > kHighest) return;
  const float spread = 1.45f + 0.15f * lift;
  MeshDraw d;
  d.mesh = MeshKind::Plane;
  d.model = glm::scale(glm::translate(glm::mat4(1.0f), {x, floor + 0.015f, z}),
                       {size.x * spread + 0.5f, 1.0f, size.z * spread + 0.5f});
  // Below 1, so it is blended (an opaque plane would show the texture's clear corners).
  d.color = {1.0f, 1.0f, 1.0f, 0.95f * (1.0f - 0.8f * lift / kHighest)};
  d.texture = shadow;
  frame.meshes.push_back(d);
}

// The z-range of what the camera can show: its view truncated where nothing is drawn any more
// (the far plane, or the fog's end with the reach of the scenery beyond it). Angles are taken
// twice as wide as the camera's, so a view widened for the window's shape is still inside.
bool viewRangeZ(const Object& cameraObject, const Environment& env, const Screen& screen, float reach,
                float& zMin, float& zMax) {
  const CameraPart& c = *cameraObject.camera;
  float far = c.farPlane;
  if (std::isfinite(env.fogEnd) && std::isfinite(env.fogStart) && env.fogEnd > env.fogStart && env.fogEnd > 0)
    far = std::min(far, env.fogEnd + 2.0f * reach);
  // The renderer's own rule: a screen narrower than the design's sees further up and down.
  const float aspect = float(screen.pixelWidth()) / float(screen.pixelHeight());
  constexpr float kDesignAspect = kCanvasWidth / kCanvasHeight;
  float tanV = 2.0f * std::tan(glm::radians(std::clamp(c.fovDegrees, 1.0f, 179.0f)) * 0.5f);
  if (aspect < kDesignAspect) tanV *= kDesignAspect / aspect;
  float tanH = tanV * std::max(aspect, 1.0f);
  const glm::vec3 p = cameraObject.transform.position + c.shake;
  const glm::quat q = cameraObject.transform.rotation;
  if (!std::isfinite(far) || !std::isfinite(p.z) || !std::isfinite(q.w)) return false;
  zMin = zMax = p.z;
  for (float d : {std::max(c.nearPlane, 0.0f), far})
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) {
        float z = p.z + (q * glm::vec3(sx * tanH * d, sy * tanV * d, d)).z;
        zMin = std::min(zMin, z);
        zMax = std::max(zMax, z);
      }
  return std::isfinite(zMin) && std::isfinite(zMax);
}

// What blob shadows need: the ground's tops and the shadow texture (0: no blobs).
struct Blobs {
  const std::vector<GroundTop>* ground = nullptr;
  TextureId texture = 0;
};

// Hands over all of an object, or only its main mesh or one piece.
void addObject(Frame& frame, const Scene& scene, const Screen& screen, Object* o,
               const TextureLookup& textures, const Blobs& blobs, int32_t only = Entry::kWhole) {
  if (!o->activeInHierarchy() || o->markedForDestroy()) return;
  const bool whole = only == Entry::kWhole;
  // One blob an object: with the whole of it, or with its first entry in the index.
  if (blobs.texture && o->mesh && o->body && o->body->kind() != BodyKind::Dynamic &&
      (whole || only == (o->mesh->visible ? Entry::kMain : 0)))
    addBlob(frame, *o, *blobs.ground, blobs.texture);
  if (whole && o->camera && !frame.draw3d) {
    frame.draw3d = true;
    frame.camera.position = o->transform.position + o->camera->shake;
    frame.camera.rotation = o->transform.rotation;
    frame.camera.fovDegrees = o->camera->fovDegrees;
    frame.camera.nearPlane = o->camera->nearPlane;
    frame.camera.farPlane = o->camera->farPlane;
  }
  if (o->mesh) {
    MeshPart& m = *o->mesh;
    Transform t = o->transform;
    if (m.spinDegreesPerSecond != 0) {
      // One clock for every spinning piece; fmod keeps the angle precise in long scenes.
      double turn = std::fmod(static_cast<double>(m.spinDegreesPerSecond) * scene.clock, 360.0);
      t.rotation = glm::angleAxis(glm::radians(static_cast<float>(turn)), glm::vec3(0, 1, 0)) * t.rotation;
    }
    if (m.visible && (whole || only == Entry::kMain)) {
      MeshDraw d;
      d.mesh = m.mesh;
      d.model = glm::translate(glm::mat4(1.0f), t.position + t.rotation * m.offset) *
                glm::scale(glm::mat4(1.0f), m.squash) * glm::mat4_cast(t.rotation) *
                glm::scale(glm::mat4(1.0f), t.scale * m.scale);
      d.color = m.color;
      d.texture = textureOf(m.texture, m.textureId, textures);
      d.textureScale = m.textureScale;
      frame.meshes.push_back(d);
    }
    size_t first = whole ? 0 : static_cast<size_t>(std::max(only, 0));
    size_t end = whole ? m.pieces.size() : (only >= 0 ? first + 1 : 0);
    for (size_t i = first; i < end && i < m.pieces.size(); ++i) {
      const SubMesh& p = m.pieces[i];
      if (p.color.a <= 0) continue;  // hidden (a pooled particle at rest): the renderer skips it anyway
      MeshDraw d;
      d.mesh = p.mesh;
      glm::quat r = t.rotation * p.rotation;
      d.model = glm::translate(glm::mat4(1.0f), t.position + t.rotation * p.offset) * glm::mat4_cast(r) *
                glm::scale(glm::mat4(1.0f), p.size);
      d.color = p.color;
      frame.meshes.push_back(d);
    }
  }
  if (!whole) return;
  if (o->trail && o->trail->points.size() >= 2) {
    TrailDraw d;
    d.color = o->trail->color;
    d.width = o->trail->width;
    for (auto& p : o->trail->points) d.points.push_back(p.position);
    frame.trails.push_back(std::move(d));
  }
  if (o->ui) addUi(frame, *o->ui, screen, textures, showsFocus(scene, *o->ui));
}

}  // namespace

Frame frameOf(const Scene& scene, const Screen& screen, const TextureLookup& textures,
              const FrameOptions& options) {
  Frame frame;
  frame.environment = scene.environment;
  frame.draw3d = false;
  const auto& objects = scene.objects();
  if (!scene.drawIndex) scene.drawIndex = std::make_shared<DrawIndex>();
  DrawIndex& index = *scene.drawIndex;
  if (index.version != scene.version()) index.rebuild(scene);
  Blobs blobs{&index.ground, 0};
  if (scene.environment.blobShadows && textures) blobs.texture = textures("blob");
  if (!options.cull) {
    for (auto& o : objects) addObject(frame, scene, screen, o.get(), textures, blobs);
    return frame;
  }
  // The first active camera sets the view, as in the full loop; cameras are always movers.
  const Object* camera = nullptr;
  for (const Entry& e : index.always) {
    const Object& o = *objects[e.object];
    if (o.camera && o.activeInHierarchy() && !o.markedForDestroy()) {
      camera = &o;
      break;
    }
  }
  float zMin = 0, zMax = 0;
  if (!camera || !viewRangeZ(*camera, scene.environment, screen, index.reach, zMin, zMax)) {
    for (auto& o : objects) addObject(frame, scene, screen, o.get(), textures, blobs);
    return frame;
  }
  for (const Entry& e : index.collect(zMin, zMax))
    addObject(frame, scene, screen, objects[e.object].get(), textures, blobs, e.piece);
  return frame;
}

}  // namespace kr

#include "platform/render/scene_frame.h"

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

void addUi(Frame& frame, UiElement& e, const Screen& screen, const TextureLookup& textures) {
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

}  // namespace

Frame frameOf(const Scene& scene, const Screen& screen, const TextureLookup& textures) {
  Frame frame;
  frame.environment = scene.environment;
  frame.draw3d = false;
  for (auto& o : scene.objects()) {
    if (!o->activeInHierarchy() || o->markedForDestroy()) continue;
    if (o->camera && !frame.draw3d) {
      frame.draw3d = true;
      frame.camera.position = o->transform.position + o->camera->shake;
      frame.camera.rotation = o->transform.rotation;
      frame.camera.fovDegrees = o->camera->fovDegrees;
      frame.camera.nearPlane = o->camera->nearPlane;
      frame.camera.farPlane = o->camera->farPlane;
    }
    if (o->mesh) {
      MeshPart& m = *o->mesh;
      const Transform& t = o->transform;
      if (m.visible) {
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
      for (const SubMesh& p : m.pieces) {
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
    if (o->trail && o->trail->points.size() >= 2) {
      TrailDraw d;
      d.color = o->trail->color;
      d.width = o->trail->width;
      for (auto& p : o->trail->points) d.points.push_back(p.position);
      frame.trails.push_back(std::move(d));
    }
    if (o->ui) addUi(frame, *o->ui, screen, textures);
  }
  return frame;
}

}  // namespace kr

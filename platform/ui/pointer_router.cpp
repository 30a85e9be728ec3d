#include "platform/ui/pointer_router.h"

#include <cmath>
#include <string>

#include "platform/core/scene.h"
#include "platform/ui/layout.h"

namespace kr {
namespace {

bool clickable(const Button& b) {
  return b.object->activeInHierarchy() && !b.object->markedForDestroy();
}

// The topmost visible element under the point: later objects draw above earlier ones.
UiElement* hit(Scene& scene, const Screen& screen, float x, float y) {
  auto& objects = scene.objects();
  for (size_t i = objects.size(); i-- > 0;) {
    Object& o = *objects[i];
    if (!o.ui || !o.activeInHierarchy() || o.markedForDestroy()) continue;
    UiElement& e = *o.ui;
    if (!laidOut(e, screen).contains(x, y)) continue;
    if (e.kind == UiElement::Kind::Button || e.kind == UiElement::Kind::Joystick) return &e;
    if (e.kind == UiElement::Kind::Image && static_cast<Image&>(e).blocksPointer) return &e;
  }
  return nullptr;
}

Joystick* joystickHeldBy(Scene& scene, int pointer) {
  for (auto& o : scene.objects())
    if (auto* j = o->uiAs<Joystick>(); j && j->pointerId == pointer) return j;
  return nullptr;
}

void moveThumb(Joystick& j, const Screen& screen, float x, float y) {
  UiRect r = laidOut(j, screen);
  float radius = std::fmin(r.w, r.h) * 0.5f;
  glm::vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  glm::vec2 d = (glm::vec2{x, y} - centre) / (radius > 0 ? radius : 1.0f);
  float len = glm::length(d);
  j.thumb = len > 1.0f ? d / len : d;
}

void click(Scene& scene, Button& b) {
  if (scene.buttonClicked) scene.buttonClicked();
  b.onClick();
}

}  // namespace

void PointerRouter::route(Scene& scene, const Screen& screen, const std::vector<PointerEvent>& events) {
  auto& presses = scene.pointerPresses;
  for (const PointerEvent& e : events) {
    switch (e.type) {
      case PointerEvent::Type::Down: {
        UiElement* target = hit(scene, screen, e.x, e.y);
        if (!target) break;
        if (target->kind == UiElement::Kind::Joystick) {
          auto& j = static_cast<Joystick&>(*target);
          if (j.pointerId == -1) {
            j.pointerId = e.id;
            moveThumb(j, screen, e.x, e.y);
          }
        } else if (target->kind == UiElement::Kind::Button) {
          auto& b = static_cast<Button&>(*target);
          b.pressed = true;
          presses.push_back({e.id, &b});
        }
        break;
      }
      case PointerEvent::Type::Move:
        if (Joystick* j = joystickHeldBy(scene, e.id)) moveThumb(*j, screen, e.x, e.y);
        break;
      case PointerEvent::Type::Up: {
        if (Joystick* j = joystickHeldBy(scene, e.id)) {
          j->pointerId = -1;
          j->thumb = {0, 0};
        }
        for (size_t i = 0; i < presses.size(); ++i) {
          if (presses[i].first != e.id) continue;
          Button* b = presses[i].second;
          presses.erase(presses.begin() + static_cast<long>(i));
          b->pressed = false;
          // A click counts when the finger is lifted over the button it went down on.
          if (laidOut(*b, screen).contains(e.x, e.y) && clickable(*b) && b->interactable && b->onClick)
            click(scene, *b);
          break;
        }
        break;
      }
    }
  }
}

bool PointerRouter::press(Scene& scene, const std::string& handler) {
  Button* found = nullptr;
  for (auto& o : scene.objects()) {
    auto* b = o->uiAs<Button>();
    if (!b || b->handlerName != handler) continue;
    if (!found) found = b;
    if (clickable(*b) && b->interactable) {
      found = b;
      break;
    }
  }
  if (!found) return false;
  if (clickable(*found) && found->interactable && found->onClick) click(scene, *found);
  return true;
}

}  // namespace kr

/*
 * Turns touch and mouse events into joystick movement and button clicks. A Down is hit-tested from
 * the top slot down and captures its target: a joystick stores the pointer id, a button gets an
 * entry in the layer's pointerPresses. Move and Up find their element through that capture, not
 * through a new hit test, so one without an earlier Down does nothing. Clicks by release and by
 * handler name both end in click.
 */
#include "platform/ui/pointer_router.h"

#include <cmath>
#include <string>

#include "platform/ui/layout.h"
#include "platform/ui/ui_element.h"

namespace kr {
namespace {

// On screen and staying there: neither hidden nor leaving the scene.
bool live(const UiElement& e) {
  return e.object && e.object->activeInHierarchy() && !e.object->markedForDestroy();
}

bool clickable(const Button& b) {
  return live(b);
}

// The topmost visible element under the point: later objects draw above earlier ones.
UiElement* hit(UiLayer& layer, const Screen& screen, float x, float y) {
  // The test runs before the decrement, so three slots are visited as 2, 1, 0 and the unsigned
  // index is not used after wrapping.
  for (size_t i = layer.uiSlots(); i-- > 0;) {
    UiElement* element = layer.uiAt(i);
    if (!element || !live(*element)) continue;
    UiElement& e = *element;
    if (!laidOut(e, screen).contains(x, y)) continue;
    if (e.kind == UiElement::Kind::Button || e.kind == UiElement::Kind::Joystick) return &e;
    // route does nothing with an image, but returning it ends the search, so a button beneath is
    // not pressed. Labels and other images let the point through.
    if (e.kind == UiElement::Kind::Image && static_cast<Image&>(e).blocksPointer) return &e;
  }
  return nullptr;
}

Joystick* joystickHeldBy(UiLayer& layer, int pointer) {
  for (size_t i = 0, n = layer.uiSlots(); i < n; ++i)
    if (auto* j = dynamic_cast<Joystick*>(layer.uiAt(i)); j && j->pointerId == pointer) return j;
  return nullptr;
}

void moveThumb(Joystick& j, const Screen& screen, float x, float y) {
  UiRect r = laidOut(j, screen);
  float radius = std::fmin(r.w, r.h) * 0.5f;
  glm::vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  // A zero radius divides by 1 instead. With radius 100, a point 50 to the right gives 0.5; one
  // 200 to the right has length 2 and is scaled back to 1.
  glm::vec2 d = (glm::vec2{x, y} - centre) / (radius > 0 ? radius : 1.0f);
  float len = glm::length(d);
  j.thumb = len > 1.0f ? d / len : d;
}

}  // namespace

// Calls onClick unchecked, and an empty std::function throws, so callers test that it is bound
// first.
void PointerRouter::click(UiLayer& layer, Button& b) {
  if (layer.buttonClicked) layer.buttonClicked();
  b.onClick();
}

void PointerRouter::route(UiLayer& layer, const Screen& screen, const std::vector<PointerEvent>& events) {
  auto& presses = layer.pointerPresses;
  for (const PointerEvent& e : events) {
    switch (e.type) {
      case PointerEvent::Type::Down: {
        UiElement* target = hit(layer, screen, e.x, e.y);
        if (!target) break;
        if (target->kind == UiElement::Kind::Joystick) {
          auto& j = static_cast<Joystick&>(*target);
          // A second finger on a held joystick is ignored and does not take over the thumb.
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
        if (Joystick* j = joystickHeldBy(layer, e.id)) moveThumb(*j, screen, e.x, e.y);
        break;
      case PointerEvent::Type::Up: {
        if (Joystick* j = joystickHeldBy(layer, e.id)) {
          j->pointerId = -1;
          j->thumb = {0, 0};
        }
        for (size_t i = 0; i < presses.size(); ++i) {
          if (presses[i].first != e.id) continue;
          Button* b = presses[i].second;
          // The entry goes before the click, so the handler runs with this press already removed
          // from the list.
          presses.erase(presses.begin() + static_cast<long>(i));
          b->pressed = false;
          // A click counts when the finger is lifted over the button it went down on.
          if (laidOut(*b, screen).contains(e.x, e.y) && clickable(*b) && b->interactable && b->onClick)
            click(layer, *b);
          break;
        }
        break;
      }
    }
  }
}

bool PointerRouter::press(UiLayer& layer, const std::string& handler, bool covered) {
  Button* found = nullptr;
  for (size_t i = 0, n = layer.uiSlots(); i < n; ++i) {
    auto* b = dynamic_cast<Button*>(layer.uiAt(i));
    if (!b || b->handlerName != handler) continue;
    // The first match is kept even if it cannot be clicked, so the result tells a swallowed click
    // from an unbound handler. A later match that can be clicked replaces it.
    if (!found) found = b;
    if (clickable(*b) && b->interactable) {
      found = b;
      break;
    }
  }
  if (!found) return false;
  if (!covered && clickable(*found) && found->interactable && found->onClick) click(layer, *found);
  return true;
}

}  // namespace kr

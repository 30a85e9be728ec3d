#include "platform/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/layout.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui_element.h"

namespace kr {
namespace {

bool live(const UiElement& e) {
  return e.object && e.object->activeInHierarchy() && !e.object->markedForDestroy();
}

struct Candidate {
  Button* button;
  float x, y;  // the laid-out centre
  float h;
};

// What keys may focus, in drawing order; empty while a joystick shows (the keys steer then).
std::vector<Candidate> focusable(UiLayer& layer, const Screen& screen) {
  std::vector<Candidate> out;
  for (size_t i = 0, n = layer.uiSlots(); i < n; ++i) {
    UiElement* e = layer.uiAt(i);
    if (!e || !live(*e)) continue;
    if (e->kind == UiElement::Kind::Joystick) return {};
    // A shown panel that swallows the pointer hides what lies beneath from the keys too.
    if (e->kind == UiElement::Kind::Image && static_cast<Image*>(e)->blocksPointer) out.clear();
    if (e->kind != UiElement::Kind::Button) continue;
    auto* b = static_cast<Button*>(e);
    if (!b->interactable || !b->onClick) continue;
    UiRect r = laidOut(*b, screen);
    out.push_back({b, r.x + r.w * 0.5f, r.y + r.h * 0.5f, r.h});
  }
  return out;
}

// Top to bottom, and left to right along a row (centres within half a button's height).
void readingOrder(std::vector<Candidate>& c) {
  std::stable_sort(c.begin(), c.end(), [](const Candidate& a, const Candidate& b) {
    float row = 0.5f * std::min(a.h, b.h);
    if (std::fabs(a.y - b.y) > row) return a.y < b.y;
    return a.x < b.x;
  });
}

const Candidate* start(const std::vector<Candidate>& ordered) {
  if (ordered.empty()) return nullptr;
  for (const Candidate& c : ordered)
    if (c.button->main) return &c;
  return &ordered.front();
}

// The nearest button that way: distance along the move counts once, distance across it twice, so
// a button straight ahead wins over a nearer one off to the side.
const Candidate* toward(const std::vector<Candidate>& all, const Candidate& from, FocusMove move) {
  const Candidate* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const Candidate& c : all) {
    if (c.button == from.button) continue;
    float dx = c.x - from.x, dy = c.y - from.y;
    float along = 0, across = 0;
    switch (move) {
      case FocusMove::Up:
        along = -dy, across = dx;
        break;
      case FocusMove::Down:
        along = dy, across = dx;
        break;
      case FocusMove::Left:
        along = -dx, across = dy;
        break;
      case FocusMove::Right:
        along = dx, across = dy;
        break;
      default:
        return nullptr;
    }
    if (along <= 1.0f) continue;
    float score = along + 2.0f * std::fabs(across);
    if (score < bestScore) bestScore = score, best = &c;
  }
  return best;
}

}  // namespace

bool FocusRouter::reachable(UiLayer& layer, const Button& button) {
  if (!live(button) || !button.interactable || !button.onClick) return false;
  bool seen = false;
  for (size_t i = 0, n = layer.uiSlots(); i < n; ++i) {
    UiElement* e = layer.uiAt(i);
    if (e == &button) seen = true;
    if (seen && e && e != &button && live(*e) && e->kind == UiElement::Kind::Image &&
        static_cast<Image*>(e)->blocksPointer)
      return false;
  }
  return seen;
}

Button* FocusRouter::current(UiLayer& layer, const Screen& screen) {
  std::vector<Candidate> all = focusable(layer, screen);
  for (const Candidate& c : all)
    if (c.button == layer.focused) return layer.focused;
  readingOrder(all);
  const Candidate* s = start(all);
  layer.focused = s ? s->button : nullptr;
  if (!s) layer.focusShown = false;
  return layer.focused;
}

void FocusRouter::apply(UiLayer& layer, const Screen& screen, const FocusInput& input) {
  if (input.pointerUsed) layer.focusShown = false;
  if (input.moves.empty() && !input.press) return;
  Button* kept = layer.focused;
  Button* now = current(layer, screen);
  if (!now) return;
  // While the ring is hidden (a new screen, a pointer used since), or when the focus had to start
  // afresh (a panel opened over it), the first move only shows where the focus is.
  bool reveal = !layer.focusShown || kept != now;
  layer.focusShown = true;
  std::vector<Candidate> all = focusable(layer, screen);
  readingOrder(all);
  for (FocusMove move : input.moves) {
    if (reveal) {
      reveal = false;
      continue;
    }
    auto at =
        std::find_if(all.begin(), all.end(), [&](const Candidate& c) { return c.button == layer.focused; });
    if (at == all.end()) break;
    const Candidate* next = nullptr;
    if (move == FocusMove::Next)
      next = &*(at + 1 == all.end() ? all.begin() : at + 1);
    else if (move == FocusMove::Previous)
      next = &*(at == all.begin() ? all.end() - 1 : at - 1);
    else
      next = toward(all, *at, move);
    if (next) layer.focused = next->button;
  }
  if (input.press && layer.focused) PointerRouter::click(layer, *layer.focused);
}

}  // namespace kr

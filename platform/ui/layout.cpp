/*
 * Places UI elements on a screen whose shape may differ from the design's, and reads and writes
 * the words that name an anchor. laidOut works out the top-level ancestor first and then comes
 * back down, giving each axis to place on its own. The insets count at the top level and reach
 * children only through their parent's laid-out rect. drawnRect starts from that result and may
 * enlarge it for images.
 */
#include "platform/ui/layout.h"

#include <sstream>

namespace kr {
namespace {

struct Span {
  float start, end;
};

// One axis of an element's rect: `design` inside `parentDesign` becomes the result inside
// `parentLaid`; `inner` is where pinned elements keep their distance to (the safe area at the top
// level, else the parent itself).
Span place(Span design, Pin pin, Span parentDesign, Span parentLaid, Span inner) {
  float size = design.end - design.start;
  switch (pin) {
    case Pin::Start: {
      float s = inner.start + (design.start - parentDesign.start);
      return {s, s + size};
    }
    // The gap to the end is kept: 940 to 1040 of a design 1080 wide leaves 40, so with inner.end
    // at 1200 the result is 1060 to 1160.
    case Pin::End: {
      float e = inner.end - (parentDesign.end - design.end);
      return {e - size, e};
    }
    // Uses parentLaid and not inner, so a stretched top-level element runs under the insets. Its
    // new size follows from the two kept gaps.
    case Pin::Stretch:
      return {parentLaid.start + (design.start - parentDesign.start),
              parentLaid.end - (parentDesign.end - design.end)};
    case Pin::Centre:
      break;
  }
  // Centring ignores inner too: 100 to 300 of 1080 lies 340 before the middle, so in a parent laid
  // from 0 to 1200 it becomes 160 to 360.
  float offset = (design.start + design.end - parentDesign.start - parentDesign.end) * 0.5f;
  float centre = (parentLaid.start + parentLaid.end) * 0.5f + offset;
  return {centre - size * 0.5f, centre + size * 0.5f};
}

const UiElement* uiParentOf(const UiElement& e) {
  return e.object ? e.object->uiParent() : nullptr;
}

UiRect combine(Span x, Span y) {
  return {x.start, y.start, x.end - x.start, y.end - y.start};
}

}  // namespace

UiRect laidOut(const UiElement& e, const Screen& screen) {
  const UiRect& r = e.rect;
  Span dx{r.x, r.x + r.w}, dy{r.y, r.y + r.h};
  if (const UiElement* parent = uiParentOf(e)) {
    UiRect pd = parent->rect, pl = laidOut(*parent, screen);
    Span pdx{pd.x, pd.x + pd.w}, pdy{pd.y, pd.y + pd.h};
    Span plx{pl.x, pl.x + pl.w}, ply{pl.y, pl.y + pl.h};
    return combine(place(dx, e.anchor.x, pdx, plx, plx), place(dy, e.anchor.y, pdy, ply, ply));
  }
  UiRect full = screen.full(), safe = screen.safe();
  Span fx{0, full.w}, fy{0, full.h};
  Span sx{safe.x, safe.x + safe.w}, sy{safe.y, safe.y + safe.h};
  return combine(place(dx, e.anchor.x, {0, kCanvasWidth}, fx, sx),
                 place(dy, e.anchor.y, {0, kCanvasHeight}, fy, sy));
}

UiRect drawnRect(const UiElement& e, const Screen& screen) {
  UiRect r = laidOut(e, screen);
  if (e.kind != UiElement::Kind::Image || uiParentOf(e)) return r;
  const UiRect& d = e.rect;
  UiRect full = screen.full();
  constexpr float kFlush = 0.5f;  // design units: "touches the edge"
  // The size grows before the position is zeroed, so the far edge stays put: y 60 with h 100
  // becomes y 0 with h 160.
  if (e.anchor.y == Pin::Start && d.y <= kFlush && r.y > 0) r.h += r.y, r.y = 0;
  if (e.anchor.y == Pin::End && d.y + d.h >= kCanvasHeight - kFlush && r.y + r.h < full.h) r.h = full.h - r.y;
  if (e.anchor.x == Pin::Start && d.x <= kFlush && r.x > 0) r.w += r.x, r.x = 0;
  if (e.anchor.x == Pin::End && d.x + d.w >= kCanvasWidth - kFlush && r.x + r.w < full.w) r.w = full.w - r.x;
  return r;
}

std::optional<Anchor> parseAnchor(const std::string& text) {
  Anchor a;
  bool haveX = false, haveY = false;
  std::istringstream words(text);
  std::string w;
  auto set = [](bool& have, Pin& pin, Pin value) {
    // A second word for an axis already named fails, so "top bottom" and "left fill" give null,
    // while empty text gives the centred default.
    if (have) return false;
    have = true;
    pin = value;
    return true;
  };
  while (words >> w) {
    bool ok = true;
    if (w == "top")
      ok = set(haveY, a.y, Pin::Start);
    else if (w == "bottom")
      ok = set(haveY, a.y, Pin::End);
    else if (w == "middle")
      ok = set(haveY, a.y, Pin::Centre);
    else if (w == "tall")
      ok = set(haveY, a.y, Pin::Stretch);
    else if (w == "left")
      ok = set(haveX, a.x, Pin::Start);
    else if (w == "right")
      ok = set(haveX, a.x, Pin::End);
    else if (w == "centre" || w == "center")
      ok = set(haveX, a.x, Pin::Centre);
    else if (w == "wide")
      ok = set(haveX, a.x, Pin::Stretch);
    else if (w == "fill")
      ok = set(haveX, a.x, Pin::Stretch) && set(haveY, a.y, Pin::Stretch);
    else
      ok = false;
    if (!ok) return std::nullopt;
  }
  return a;
}

std::string anchorText(const Anchor& a) {
  if (a.x == Pin::Stretch && a.y == Pin::Stretch) return "fill";
  // Indexed by Pin's values, so the order must follow the enum. The empty entry is Centre, which
  // is left unwritten.
  const char* ys[] = {"", "top", "bottom", "tall"};
  const char* xs[] = {"", "left", "right", "wide"};
  std::string y = ys[int(a.y)], x = xs[int(a.x)];
  if (y.empty()) return x;
  return x.empty() ? y : y + " " + x;
}

}  // namespace kr

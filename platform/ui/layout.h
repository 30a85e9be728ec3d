// Lays the design frame's elements out on a real screen: each element keeps its size (unless it
// stretches) and moves with its anchor, relative to its nearest UI ancestor's laid-out rect, or to
// the screen for a top-level element. Elements pinned to a screen edge keep clear of the safe-area
// insets; stretched ones reach the screen's edges. Computed when asked, so rects that behaviours
// or animations change are always laid out afresh.
#pragma once
#include <optional>
#include <string>

#include "platform/draw/canvas.h"
#include "platform/ui/ui_element.h"

namespace kr {

// Where `element` sits on `screen`, in canvas units: what pointers hit and what children follow.
UiRect laidOut(const UiElement& element, const Screen& screen);
// Where it is drawn: the laid-out rect, except that an image pinned to a screen edge and flush with
// it in the design reaches under the inset to the true edge (a top bar colours the notch's band).
UiRect drawnRect(const UiElement& element, const Screen& screen);

// Reads an anchor as a scene file writes it: up to one word per axis, in any order, from "top",
// "bottom", "middle", "tall" (stretch vertically), "left", "right", "centre", "wide" (stretch
// horizontally), or "fill" alone for both. Null for anything else.
std::optional<Anchor> parseAnchor(const std::string& text);
// The words parseAnchor reads back ("" for the centred default).
std::string anchorText(const Anchor& anchor);

}  // namespace kr

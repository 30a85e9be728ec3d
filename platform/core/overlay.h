// Something shown over the whole scene that takes the frame's input before the scene does (an
// advert, a system dialog). The engine steps it first in the frame; the hosts draw it last.
#pragma once
#include <vector>

#include "platform/core/input.h"
#include "platform/draw/frame.h"

namespace kr {

class Overlay {
 public:
  virtual ~Overlay() = default;
  // Runs right after input is polled, before game time moves: with the frame's unscaled delta, so it
  // keeps running while the time scale is 0. Returns true while it holds the screen: the scene then
  // gets none of this frame's pointer events nor the back key, and its held presses are let go.
  virtual bool step(float unscaledDelta, const Input& input) = 0;
  // True while it covers the scene: nothing a finger does reaches the scene's buttons.
  virtual bool covering() const = 0;
  // Appends what it shows, in canvas units, after the scene's UI.
  virtual void draw(std::vector<UiDraw>& ui) const = 0;
};

}  // namespace kr

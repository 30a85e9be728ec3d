// ResolutionController: the view's scale from the last frames' times (see the header).
#include "platform/render/resolution_controller.h"

#include <algorithm>
#include <cmath>

namespace kr::render {

ResolutionController::ResolutionController(Settings settings, float start) : settings_(settings) {
  settings_.step = std::max(settings_.step, 0.01f);
  settings_.maxScale = std::clamp(settings_.maxScale, 0.1f, 1.0f);
  settings_.minScale = std::clamp(settings_.minScale, 0.1f, settings_.maxScale);
  settings_.calmWindowsBeforeTry = std::max(settings_.calmWindowsBeforeTry, 1);
  settings_.longestWait = std::max(settings_.longestWait, settings_.calmWindowsBeforeTry);
  restart(start);
}

void ResolutionController::restart(float start) {
  scale_ = snapped(std::isfinite(start) ? start : settings_.maxScale);
  count_ = calm_ = 0;
  wait_ = settings_.calmWindowsBeforeTry;
  trying_ = false;
  floor_ = 0.0f;
  droppedFrom_ = 0.0f;
}

float ResolutionController::snapped(float scale) const {
  // Whole steps down from the top, so 1.0 and the steps below it are exact.
  float steps = std::round((settings_.maxScale - scale) / settings_.step);
  return std::clamp(settings_.maxScale - steps * settings_.step, settings_.minScale, settings_.maxScale);
}

float ResolutionController::belowFull() const {
  const float next = settings_.maxScale - settings_.step;
  if (!(settings_.largestBelowFull > 0.0f)) return std::max(next, settings_.minScale);
  return snapped(std::min(settings_.largestBelowFull, next));
}

float ResolutionController::frameTook(double ms) {
  if (!std::isfinite(ms) || ms < 0) return scale_;
  window_[size_t(count_++)] = ms;
  if (count_ < kWindow) return scale_;
  count_ = 0;
  std::array<double, kWindow> sorted = window_;
  std::nth_element(sorted.begin(), sorted.begin() + kWindow * 9 / 10, sorted.end());
  decide(sorted[kWindow * 9 / 10]);
  return scale_;
}

float ResolutionController::stepUp() const {
  const float up = snapped(scale_ + settings_.step);
  return up > belowFull() ? settings_.maxScale : up;  // past the gap, if any: the full view
}

void ResolutionController::decide(double p90) {
  const double budget = settings_.budgetMs;
  const bool judgingTry = trying_;
  trying_ = false;
  if (droppedFrom_ > 0) {
    const float from = droppedFrom_;
    droppedFrom_ = 0;
    if (p90 > droppedAt_ * 0.95) {  // no faster for fewer pixels: back, and no lower again
      scale_ = from;
      floor_ = from;
      calm_ = 0;
      return;
    }
  }
  if (p90 > budget) {
    if (scale_ <= floor_ || scale_ <= settings_.minScale) return;  // lower would not help
    // The frame's cost taken as growing with the view's area: the scale that would bring it to a
    // little under the budget, one to three steps down.
    double wanted = scale_ * std::sqrt(budget * 0.9 / p90);
    long steps = std::clamp(std::lround((double(scale_) - wanted) / settings_.step), 1L, 3L);
    droppedFrom_ = scale_;
    droppedAt_ = p90;
    scale_ = std::max(std::min(snapped(scale_ - float(steps) * settings_.step), belowFull()), floor_);
    if (judgingTry) wait_ = std::min(wait_ * 2, settings_.longestWait);
    calm_ = 0;
    return;
  }
  if (scale_ >= settings_.maxScale) {
    calm_ = 0;
    return;
  }
  if (p90 < budget * settings_.headroom) {
    scale_ = stepUp();
    calm_ = 0;
    return;
  }
  if (judgingTry) return;  // the try held: it stays, and the next waits as long
  if (++calm_ >= wait_) {
    scale_ = stepUp();
    trying_ = true;
    calm_ = 0;
  }
}

}  // namespace kr::render

/*
 * Evaluates keyframed curves; the constructor sorts the keys once, and evaluate() relies on that
 * order for its end checks and binary search.
 */
#include "platform/core/curve.h"

#include <algorithm>
#include <cmath>

namespace kr {

AnimationCurve::AnimationCurve(std::vector<Key> keys, Blend blend) : keys_(std::move(keys)), blend_(blend) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::easeInOut() {
  return AnimationCurve({{0, 0}, {1, 1}}, Blend::Smooth);
}

float AnimationCurve::evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  // NaN would pass both end checks and send the search past the last key.
  if (std::isnan(time)) return keys_.front().value;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // Finds the first key later than time, so among keys at the same time the last one counts.
  auto next =
      std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
  const Key& b = *next;
  const Key& a = *(next - 1);
  float span = b.time - a.time;
  float u = span > 0 ? (time - a.time) / span : 1.0f;
  // Eases both ends: 0.25 becomes 0.15625, while 0.5 stays 0.5.
  if (blend_ == Blend::Smooth) u = u * u * (3.0f - 2.0f * u);
  return a.value + (b.value - a.value) * u;
}

}  // namespace kr

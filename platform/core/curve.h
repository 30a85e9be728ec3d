// Animation curves: keyframed values over time, linearly or smoothly interpolated, and clamped to
// the first and last key outside their range.
#pragma once
#include <vector>

namespace kr {

class AnimationCurve {
 public:
  struct Key {
    float time = 0;
    float value = 0;
  };
  enum class Blend { Linear, Smooth };

  AnimationCurve() = default;
  AnimationCurve(std::vector<Key> keys, Blend blend = Blend::Linear);
  // A curve rising from 0 at time 0 to 1 at time 1 with eased ends.
  static AnimationCurve easeInOut();

  float evaluate(float time) const;
  const std::vector<Key>& keys() const { return keys_; }

 private:
  std::vector<Key> keys_;  // sorted by time
  Blend blend_ = Blend::Linear;
};

}  // namespace kr

// The level's moving cast walks, trots, waddles, drives and flies with its speed, near the ball:
// the engine's gait animator, handed the ball's place each frame.
#pragma once
#include "platform/core/animator.h"
#include "platform/core/type_registry.h"

namespace kr::game {

class CastGaits : public Behaviour {
 public:
  static void describe(TypeBuilder<CastGaits>& t);
  void onActivate() override;
  void update() override;

  Object* ball = nullptr;
  const GaitAnimator& animator() const { return gaits_; }

 private:
  GaitAnimator gaits_;
};

}  // namespace kr::game

// What a crash looks like, added at draw time only: sparks fly from the point of contact, the
// drawn ball squashes and recoils, and the drawn view shakes. The body and the camera object stay
// exactly where the run's rules put them; the fade to the death screen runs meanwhile. With reduced
// motion the view keeps still; with haptics a gamepad buzzes.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class Burst;

class CrashMoment : public Behaviour {
 public:
  static void describe(TypeBuilder<CrashMoment>& t);

  void update() override;
  void Play();
  bool playing() const { return playing_; }

  MeshPart* ball = nullptr;
  Object* view = nullptr;  // the camera object, whose drawn view shakes
  Burst* sparks = nullptr;
  float length = 0.45f;  // seconds of game time
  float squash = 0.32f;  // how flat the ball goes against what it hit, 0-1
  float recoil = 0.45f;  // how far the drawn ball bounces back, world units
  float shake = 0.28f;   // world units of the view's shake at its strongest

 private:
  void settle();
  bool playing_ = false;
  bool still_ = false;  // reduced motion: the view does not shake
  float time_ = 0;
  glm::vec3 ballOffset_{0};
};

}  // namespace kr::game

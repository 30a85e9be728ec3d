// The game's clocks: the frame delta scaled by the time scale, and the fixed physics step.
// Game time comes only from these, never from the wall clock, so a run replays exactly.
#pragma once

namespace kr {

class Time {
 public:
  static constexpr float kPhysicsStep = 0.02f;
  static constexpr int kMaxStepsPerFrame = 8;

  // The delta the running code should use: the physics step inside a physics step, otherwise the
  // frame delta times the time scale.
  float delta() const { return inPhysicsStep_ ? kPhysicsStep : frameDelta_ * timeScale_; }
  float unscaledDelta() const { return frameDelta_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  double gameTime() const { return gameTime_; }

  // Engine only.
  void beginFrame(float frameDelta) {
    frameDelta_ = frameDelta;
    gameTime_ += frameDelta * timeScale_;
  }
  void setInPhysicsStep(bool inside) { inPhysicsStep_ = inside; }

 private:
  float frameDelta_ = 0;
  float timeScale_ = 1;
  double gameTime_ = 0;
  bool inPhysicsStep_ = false;
};

}  // namespace kr

#include "game/run/CrashMoment.h"

#include <cmath>

#include "game/model/options.h"
#include "game/run/Burst.h"
#include "platform/core/engine.h"

namespace kr::game {

void CrashMoment::describe(TypeBuilder<CrashMoment>& t) {
  t.field("ball", &CrashMoment::ball);
  t.field("view", &CrashMoment::view);
  t.field("sparks", &CrashMoment::sparks);
  t.field("length", &CrashMoment::length);
  t.field("squash", &CrashMoment::squash);
  t.field("recoil", &CrashMoment::recoil);
  t.field("shake", &CrashMoment::shake);
  t.handler("Play", &CrashMoment::Play);
}

void CrashMoment::Play() {
  if (playing_) return;
  playing_ = true;
  time_ = 0;
  if (ball) ballOffset_ = ball->offset;
  Options options(engine());
  still_ = options.reducedMotion();  // read once: the moment plays as it began
  options.buzz(0.8f, 0.3f);
  // From the top of the ball's front, where it met the obstacle, so the view sees them fly.
  if (sparks) sparks->emitAt(object().position() + glm::vec3(0, 0.35f, 0.2f));
  update();
}

void CrashMoment::update() {
  if (!playing_) return;
  time_ += engine().time().delta();
  if (time_ >= length) {
    settle();
    return;
  }
  const float t = time_;
  // A squash that springs back with one overshoot, a recoil that eases out, a shake that dies away.
  const float spring = std::exp(-t / 0.09f) * std::cos(t * 26.0f);
  const float flat = squash * spring;
  const float back = recoil * (1.0f - std::exp(-t / 0.05f));
  const float fade = std::exp(-t / 0.12f);
  if (ball) {
    ball->squash = {1.0f + 0.5f * flat, 1.0f + 0.3f * flat, 1.0f - flat};
    // The offset turns with the rolled ball: undo its turn so the recoil points back down the road.
    ball->offset = ballOffset_ + glm::inverse(object().transform.rotation) * glm::vec3(0, 0, -back);
  }
  if (view && view->camera && !still_)
    view->camera->shake =
        shake * fade * glm::vec3(std::sin(t * 83.0f), 0.6f * std::sin(t * 61.0f + 1.3f), 0.0f);
}

void CrashMoment::settle() {
  playing_ = false;
  if (ball) {
    ball->squash = glm::vec3(1.0f);
    ball->offset = ballOffset_;
  }
  if (view && view->camera) view->camera->shake = glm::vec3(0.0f);
}

}  // namespace kr::game

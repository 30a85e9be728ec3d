/*
 * Play lights the image and starts a clock that update runs down, hiding the image again at the
 * end.
 */
#include "game/run/Flash.h"

#include <algorithm>

#include "game/model/options.h"
#include "platform/core/engine.h"

namespace kr::game {

void Flash::describe(TypeBuilder<Flash>& t) {
  t.field("image", &Flash::image);
  t.field("peak", &Flash::peak);
  t.field("length", &Flash::length);
  t.handler("Play", &Flash::Play);
}

void Flash::onActivate() {
  if (image && image->object) image->object->setActive(false);
}

void Flash::Play() {
  Options options(engine());
  // Called before the checks below, so reduced motion does not skip it.
  options.buzz(0.3f, 0.08f);
  // Reduced motion: no full-screen flash (the checkpoint's sound still says it).
  if (!image || !image->object || options.reducedMotion()) return;
  time_ = 0;
  image->color.a = peak;
  image->object->setActive(true);
}

void Flash::update() {
  if (time_ < 0 || !image || !image->object) return;
  time_ += engine().time().delta();
  // A length of zero or less ends the flash on its first update.
  const float left = length > 0 ? 1.0f - time_ / length : 0.0f;
  if (left <= 0) {
    time_ = -1;
    image->object->setActive(false);
    return;
  }
  // Squared, so it drops fastest at first: halfway through, a peak of 0.35 is down to 0.0875.
  image->color.a = peak * std::clamp(left * left, 0.0f, 1.0f);
}

}  // namespace kr::game

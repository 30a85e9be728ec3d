/*
 * Collects the gaits from the scene once, on activation, then steps them each frame around the
 * ball; without a ball, none are stepped.
 */
#include "game/run/CastGaits.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace kr::game {

void CastGaits::describe(TypeBuilder<CastGaits>& t) {
  t.field("ball", &CastGaits::ball);
}

void CastGaits::onActivate() {
  if (Scene* scene = engine().scene()) gaits_.collect(*scene);
}

void CastGaits::update() {
  if (ball) gaits_.step(ball->transform.position, engine().time().delta());
}

}  // namespace kr::game

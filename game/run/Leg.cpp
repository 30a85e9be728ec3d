/*
 * Pends the hit sound before calling Play, the order CoinPickup also keeps, then enables the
 * player's movement; a missing reference skips just its own step.
 */
#include "game/run/Leg.h"

#include "game/model/next_run.h"
#include "game/run/PlayerCollision.h"
#include "game/run/PlayerMovement.h"
#include "platform/core/engine.h"

namespace kr::game {

void Leg::describe(TypeBuilder<Leg>& t) {
  t.field("movement", &Leg::movement);
  t.field("playerCollision", &Leg::playerCollision);
  t.handler("EnablePlayerMovement", &Leg::EnablePlayerMovement);
}

void Leg::EnablePlayerMovement() {
  NextRun(engine()).pendSound(RunSound::HitBall);
  if (playerCollision) playerCollision->Play();
  if (movement) movement->setEnabled(true);
}

}  // namespace kr::game

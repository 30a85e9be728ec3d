/*
 * Starts the run from an animation event by sounding the kick and enabling the player's movement.
 * Either pointer may be null without stopping the other's part.
 */
#include "game/run/Leg.h"

#include "game/run/PlayerCollision.h"
#include "game/run/PlayerMovement.h"
#include "game/state/cross_scene_state.h"

namespace kr::game {

void Leg::describe(TypeBuilder<Leg>& t) {
  t.field("movement", &Leg::movement);
  t.field("playerCollision", &Leg::playerCollision);
  t.handler("EnablePlayerMovement", &Leg::EnablePlayerMovement);
}

void Leg::EnablePlayerMovement() {
  // Raised before Play(), which sounds only the flags it finds up.
  state(engine()).PlayerCollision.playHitBall = true;
  if (playerCollision) playerCollision->Play();
  if (movement) movement->setEnabled(true);
}

}  // namespace kr::game

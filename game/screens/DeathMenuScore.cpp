/*
 * Copies the score held in the cross-scene state into a label on activation; the score is only
 * read, never reset here.
 */
#include "game/screens/DeathMenuScore.h"

#include "game/progression/decimal_text.h"
#include "game/state/cross_scene_state.h"

namespace kr::game {

void DeathMenuScore::describe(TypeBuilder<DeathMenuScore>& t) {
  t.field("scoreText", &DeathMenuScore::scoreText);
}

void DeathMenuScore::onActivate() {
  if (scoreText) scoreText->text = decimalText(state(engine()).Score.scoreCopy);
}

}  // namespace kr::game

#include "game/run/Score.h"

#include <cmath>
#include <string>

#include "game/model/next_run.h"
#include "platform/core/engine.h"

namespace kr::game {

void Score::describe(TypeBuilder<Score>& t) {
  t.field("player", &Score::player);
  t.field("scoreText", &Score::scoreText);
}

void Score::update() {
  if (!player) return;
  float z = player->body ? player->body->position().z : player->position().z;
  // Toward zero, and clamped so a body flung far away cannot overflow the conversion.
  double whole = std::trunc(std::fmax(std::fmin(static_cast<double>(z), 2.0e9), -2.0e9));
  int score = static_cast<int>(whole);
  NextRun(engine()).recordScore(score);
  if (score % 10 == 0 && scoreText) scoreText->text = std::to_string(score);
}

}  // namespace kr::game

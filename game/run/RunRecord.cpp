#include "game/run/RunRecord.h"

#include <algorithm>

#include "game/model/next_run.h"
#include "game/model/options.h"
#include "game/run/PlayerCheckPoint.h"
#include "game/run/PlayerMovement.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

constexpr float kFallen = -1.0f;  // below this the run is over, as the player's movement has it

}  // namespace

bool finishedRun(const BestRun& run) {
  return run.ghost.rfind("1f:", 0) == 0;
}

bool betterRun(const BestRun& run, bool finished, const std::optional<BestRun>& best) {
  if (!best) return true;
  const bool bestFinished = finishedRun(*best);
  if (finished != bestFinished) return finished;
  if (run.stars != best->stars) return run.stars > best->stars;
  if (run.coins != best->coins) return run.coins > best->coins;
  return !finished && run.score > best->score;
}

void RunRecord::describe(TypeBuilder<RunRecord>& t) {
  t.field("ball", &RunRecord::ball);
  t.field("movement", &RunRecord::movement);
  t.field("checkPoint", &RunRecord::checkPoint);
  t.field("ghost", &RunRecord::ghost);
}

void RunRecord::onActivate() {
  country_ = engine().activeSceneName();
  replay_.clear();
  if (Options(engine()).on(Option::Ghost))
    if (const std::optional<BestRun> best = Records(engine()).best(country_))
      if (std::optional<GhostPath> path = decodeGhost(best->ghost)) replay_ = std::move(path->points);
  if (ghost) ghost->setActive(!replay_.empty());
  placeGhost();
}

void RunRecord::fixedUpdate() {
  if (ended_ || !ball || !ball->body) return;
  if (!started_) {
    if (!movement || !movement->enabled()) return;
    started_ = true;
    steps_ = 0;
    // Only a run from the level's start is a whole run.
    counts_ = !checkPoint || glm::distance(ball->body->position(), checkPoint->defaultPos) < 0.05f;
  }
  if (steps_ % kStepsPerPoint == 0) path_.points.push_back(onGhostGrid(ball->body->position()));
  ++steps_;
  placeGhost();
  if (!NextRun(engine()).live() || ball->body->position().y < kFallen) end(false, 0);
}

bool RunRecord::finish(int stars) {
  if (!ended_ && started_ && ball && ball->body) path_.points.push_back(onGhostGrid(ball->body->position()));
  end(true, stars);
  return newBest_;
}

void RunRecord::end(bool finished, int stars) {
  if (ended_) return;
  ended_ = true;
  if (!started_ || !counts_ || country_.empty()) return;
  const NextRun run(engine());
  path_.finished = finished;
  BestRun candidate{run.score(), run.tally(), stars, encodeGhost(path_)};
  Records records(engine());
  if (betterRun(candidate, finished, records.best(country_))) {
    records.keep(country_, candidate);
    newBest_ = true;
  }
}

// The ghost rolls where the best run's ball was at the same step after its kick, between the
// points it kept; before the kick it waits at the first, and once its path is over it is gone.
void RunRecord::placeGhost() {
  if (!ghost || replay_.empty()) return;
  const long at = started_ ? steps_ : 0;
  const size_t i = static_cast<size_t>(at / kStepsPerPoint);
  if (i + 1 >= replay_.size()) {
    if (started_ && i >= replay_.size()) ghost->setActive(false);
    if (i < replay_.size()) ghost->setPosition(replay_[i]);
    return;
  }
  const float f = static_cast<float>(at % kStepsPerPoint) / kStepsPerPoint;
  ghost->setPosition(glm::mix(replay_[i], replay_[i + 1], f));
}

}  // namespace kr::game

// The country's best run and its ghost. While a run rolls, the ball's path is taken ten times a
// second of game time (every fifth physics step from the kick); when the run ends it is kept as the
// country's best if it is better: a finished run before one that was not, then more stars, then more
// coins, then (of two unfinished runs) the longer. A run that started anywhere but the level's start
// (a continue, a start at a checkpoint) does not count. The best run's path comes back in the
// next run of the country as the translucent ball `Ghost`, rolling where the best run rolled, step
// for step, unless the options turn the ghost off.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/model/records.h"
#include "game/run/ghost_path.h"
#include "platform/core/type_registry.h"

namespace kr::game {

class PlayerMovement;
class PlayerCheckPoint;

// Whether the stored run reached the finish (its path says so).
bool finishedRun(const BestRun& run);
// Whether `run` (finished or not) should replace `best`, the stored best run (none: anything counts).
bool betterRun(const BestRun& run, bool finished, const std::optional<BestRun>& best);

class RunRecord : public Behaviour {
 public:
  static constexpr int kStepsPerPoint = 5;  // ten points a second at fifty physics steps

  static void describe(TypeBuilder<RunRecord>& t);
  void onActivate() override;
  void fixedUpdate() override;

  // The run crossed the finish line with `stars`: kept when it is the best; true then.
  bool finish(int stars);
  // Whether the last run ended as the country's new best.
  bool newBest() const { return newBest_; }

  Object* ball = nullptr;
  PlayerMovement* movement = nullptr;
  PlayerCheckPoint* checkPoint = nullptr;
  Object* ghost = nullptr;  // the ghost ball; hidden when there is nothing to replay

  // For tests: the path taken so far and the one replayed.
  const std::vector<glm::vec3>& recorded() const { return path_.points; }
  const std::vector<glm::vec3>& replayed() const { return replay_; }

 private:
  void end(bool finished, int stars);
  void placeGhost();
  std::string country_;
  GhostPath path_;
  std::vector<glm::vec3> replay_;
  long steps_ = 0;
  bool started_ = false, counts_ = true, ended_ = false, newBest_ = false;
};

}  // namespace kr::game

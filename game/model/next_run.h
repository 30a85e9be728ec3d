// The run and how the next one starts: the crash guard (`PlayerCollision.aux`), the run's coin
// tally (`DeathMenuCoins.coinCopy`) and distance (`Score.scoreCopy`), the checkpoint record
// (`CheckPoint.reachedPoint`, with the level it belongs to), the crash flag
// (`PlayerCheckPoint.pos`), the four start-over flags and the continue flag, the levels the death
// and level-end screens go back to, the pause, and the run's pending sounds. The only code that
// writes them. The six flags stay separate variables: two may be raised at once, and each level
// start clears one.
#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <string>

namespace kr {
class Engine;
}

namespace kr::game {

// The start-over flags, in the order a level start looks at them: `BackToLevels.PlCheckPAfterPressBack`,
// `PauseMenu.PlCheckPAfterPressBackToMenu`, `Replay.PlCheckPAfterPressReplay`,
// `PauseMenu.PlCheckPAfterPressRestart`.
enum class StartOver { Back, BackToMenu, Replay, Restart };

// The run's pending sounds, played by the player's collision behaviour: the finish, the kick, a coin.
enum class RunSound { Win, HitBall, CoinPickUp };

class NextRun {
 public:
  explicit NextRun(Engine& engine) : engine_(engine) {}

  // --- the run under way ---
  // A level starts: the run is live and counts its coins.
  void begin();
  bool live() const;  // the run has not crashed
  void crash();
  // The next run can crash again (a way out of a run's end, a paid continue).
  void revive();
  // The run ended in a crash or a fall in the level at that build index: the next start is at the
  // last checkpoint, and the death screen's replay and continue go back to that level.
  void end(int buildIndex);

  // A coin of `value` taken: it counts in the run's tally unless the run's exit has begun.
  void collect(int value);
  int tally() const;
  // The tally starts again from nothing (the level-end label, once shown).
  void clearTally();
  // A way out of the run has begun: the tally starts again from nothing and takes no more coins
  // of this run; the next level start opens it again.
  void closeTally();

  void recordScore(int score);
  int score() const;
  float sideForce() const;

  // The player passed the checkpoint gate at `gate` in `level`: recorded when it lies further
  // along than the record.
  bool passCheckpoint(glm::vec3 gate, const std::string& level);

  // --- how the next run starts ---
  void raiseStartOver(StartOver flag);
  // A watched continue advert: the next level start places the ball at the last checkpoint.
  void offerContinue();
  // The death screen is shown: a continue no level start used is over.
  void dropContinue();
  // Where the ball of `level` starts, given the level's start copy of the record and its start
  // position; none: where the scene put it. Uses the flags as the level start does and lowers
  // those it acts on.
  std::optional<glm::vec3> startLevel(const std::string& level, glm::vec3 copyOfCheckPoint,
                                      glm::vec3 defaultPos);

  // The level whose finish line became active last, that is the level last started.
  void noteLevelStarted(const std::string& level);
  std::optional<std::string> levelStarted() const;
  // The level at that build index was finished.
  void noteFinished(int buildIndex);
  int levelDiedIn() const;
  int levelFinishedOrDiedIn() const;

  // --- the pause ---
  void pause();
  void unpause();
  bool paused() const;

  // --- the run's sounds ---
  void pendSound(RunSound sound);
  // Whether the sound waits to be played, once: the request is lowered.
  bool takeSound(RunSound sound);

 private:
  Engine& engine_;
};

}  // namespace kr::game

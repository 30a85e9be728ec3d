/*
 * Keeps a run's state in cross-scene variables, so the next level start can act on how the last
 * run ended. During a run, collect, recordScore and passCheckpoint build up what it achieved.
 * Afterwards end, raiseStartOver and offerContinue leave flags behind, and startLevel consumes
 * them to choose the ball's position. Coin counting is opened by begin and shut by closeTally.
 */
#include "game/model/next_run.h"

#include "game/model/cross_scene_state.h"
#include "game/model/wallet.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

// Returns the variable itself, so raiseStartOver can raise and startLevel can lower the same flag.
bool& flagOf(CrossSceneState& s, StartOver flag) {
  switch (flag) {
    case StartOver::Back:
      return s.BackToLevels.PlCheckPAfterPressBack;
    case StartOver::BackToMenu:
      return s.PauseMenu.PlCheckPAfterPressBackToMenu;
    case StartOver::Replay:
      return s.Replay.PlCheckPAfterPressReplay;
    case StartOver::Restart:
      break;
  }
  return s.PauseMenu.PlCheckPAfterPressRestart;
}

bool& soundOf(CrossSceneState& s, RunSound sound) {
  switch (sound) {
    case RunSound::Win:
      return s.PlayerCollision.playWin;
    case RunSound::HitBall:
      return s.PlayerCollision.playHitBall;
    case RunSound::CoinPickUp:
      break;
  }
  return s.PlayerCollision.playCoinPickUp;
}

}  // namespace

// Opens the tally without zeroing it: coins already counted stay until clearTally or closeTally
// runs.
void NextRun::begin() {
  state(engine_).PlayerCollision.aux = true;
  state(engine_).Run.tallyClosed = false;
}
bool NextRun::live() const {
  return state(engine_).PlayerCollision.aux;
}
void NextRun::crash() {
  state(engine_).PlayerCollision.aux = false;
}
void NextRun::revive() {
  state(engine_).PlayerCollision.aux = true;
}
// Both indices are set here, while noteFinished changes only the EndMenu one, so levelDiedIn still
// names the last death after a finish.
void NextRun::end(int buildIndex) {
  CrossSceneState& s = state(engine_);
  s.PlayerCheckPoint.pos = true;
  s.RewardedAdsScript.buildIndex = buildIndex;
  s.EndMenu.buildIndex = buildIndex;
}

void NextRun::collect(int value) {
  CrossSceneState& s = state(engine_);
  if (!s.Run.tallyClosed) s.DeathMenuCoins.coinCopy = saturatingAdd(s.DeathMenuCoins.coinCopy, value);
}
int NextRun::tally() const {
  return state(engine_).DeathMenuCoins.coinCopy;
}
void NextRun::clearTally() {
  state(engine_).DeathMenuCoins.coinCopy = 0;
}
void NextRun::closeTally() {
  clearTally();
  state(engine_).Run.tallyClosed = true;
}

void NextRun::recordScore(int score) {
  state(engine_).Score.scoreCopy = score;
}
int NextRun::score() const {
  return state(engine_).Score.scoreCopy;
}
float NextRun::sideForce() const {
  return state(engine_).PlayerMovement.sideForce;
}

bool NextRun::passCheckpoint(glm::vec3 gate, const std::string& level) {
  CrossSceneState& s = state(engine_);
  // The gate must lie strictly further in z: with a record at 120, a gate at 120 is refused and
  // one at 180 is recorded.
  if (gate.z <= s.CheckPoint.reachedPoint.z) return false;  // a respawn lands on the gate it recorded
  s.CheckPoint.reachedPoint = gate;
  s.Run.checkpointLevel = level;
  return true;
}

void NextRun::raiseStartOver(StartOver flag) {
  flagOf(state(engine_), flag) = true;
}
void NextRun::offerContinue() {
  state(engine_).RewardedAdsScript.PlCheckPAfterPressContinue = true;
}
void NextRun::dropContinue() {
  bool& flag = state(engine_).RewardedAdsScript.PlCheckPAfterPressContinue;
  if (flag) flag = false;
}

std::optional<glm::vec3> NextRun::startLevel(const std::string& level, glm::vec3 copyOfCheckPoint,
                                             glm::vec3 defaultPos) {
  CrossSceneState& s = state(engine_);
  std::optional<glm::vec3> at;
  // Puts the record back to the level's starting copy. passCheckpoint compares against the record,
  // so without this it would refuse gates the player has to pass again.
  auto startOver = [&] {
    s.CheckPoint.reachedPoint = copyOfCheckPoint;
    s.Run.checkpointLevel = level;
  };
  // A checkpoint belongs to the level that recorded it: another level starts at its own start,
  // and its own checkpoints are recorded afresh (one counts only beyond the record).
  const bool foreign = s.Run.checkpointLevel && *s.Run.checkpointLevel != level;
  // The test is made before startOver changes the recorded level, and its result holds for the
  // rest of the call. With no level recorded yet, the record counts as this level's own.
  if (foreign) {
    at = defaultPos;
    startOver();
  }
  // For a foreign level the record has just been overwritten with the copy, so the default
  // position chosen above stands. The crash flag is lowered either way, or it would act on a later
  // start.
  if (s.PlayerCheckPoint.pos) {
    if (!foreign) at = s.CheckPoint.reachedPoint;
    s.PlayerCheckPoint.pos = false;
  }
  // Only the first raised start-over flag acts; the later ones wait for the next level start.
  for (StartOver f : {StartOver::Back, StartOver::BackToMenu, StartOver::Replay, StartOver::Restart}) {
    bool& flag = flagOf(s, f);
    if (!flag) continue;
    flag = false;
    startOver();
    // Overrides a checkpoint chosen above: a crash followed by Replay starts at defaultPos.
    // Returning here also skips the continue flag, which stays raised until a later start uses it
    // or dropContinue lowers it.
    return defaultPos;
  }
  if (s.RewardedAdsScript.PlCheckPAfterPressContinue) {
    if (!foreign) at = s.CheckPoint.reachedPoint;
    s.RewardedAdsScript.PlCheckPAfterPressContinue = false;
  }
  // Empty when the record is not foreign and no flag was raised.
  return at;
}

void NextRun::noteLevelStarted(const std::string& level) {
  state(engine_).EndMenu.scene = level;
}
std::optional<std::string> NextRun::levelStarted() const {
  return state(engine_).EndMenu.scene;
}
void NextRun::noteFinished(int buildIndex) {
  state(engine_).EndMenu.buildIndex = buildIndex;
}
int NextRun::levelDiedIn() const {
  return state(engine_).RewardedAdsScript.buildIndex;
}
int NextRun::levelFinishedOrDiedIn() const {
  return state(engine_).EndMenu.buildIndex;
}

void NextRun::pause() {
  state(engine_).PauseMenu.gameIsPaused = true;
}
void NextRun::unpause() {
  state(engine_).PauseMenu.gameIsPaused = false;
}
bool NextRun::paused() const {
  return state(engine_).PauseMenu.gameIsPaused;
}

void NextRun::pendSound(RunSound sound) {
  soundOf(state(engine_), sound) = true;
}
// Requests do not add up: two coins pended before one take give a single true.
bool NextRun::takeSound(RunSound sound) {
  bool& pending = soundOf(state(engine_), sound);
  if (!pending) return false;
  pending = false;
  return true;
}

}  // namespace kr::game

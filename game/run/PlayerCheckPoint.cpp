#include "game/run/PlayerCheckPoint.h"

#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {

void PlayerCheckPoint::describe(TypeBuilder<PlayerCheckPoint>& t) {
  t.field("player", &PlayerCheckPoint::player);
  t.field("CopyOfCheckPoint", &PlayerCheckPoint::CopyOfCheckPoint);
  t.field("defaultPos", &PlayerCheckPoint::defaultPos);
}

void PlayerCheckPoint::onActivate() {
  CrossSceneState& s = state(engine());
  const std::string here = engine().activeSceneName();
  // Placing moves the object with its body, so the first drawn frame shows the body where it is.
  auto place = [&](glm::vec3 p) {
    if (player) object().setPosition(p);
  };
  auto startOver = [&] {
    s.CheckPoint.reachedPoint = CopyOfCheckPoint;
    s.Run.checkpointLevel = here;
  };
  // A checkpoint belongs to the level that recorded it: another level starts at its own start,
  // and its own checkpoints are recorded afresh (one counts only beyond the record).
  const bool foreign = s.Run.checkpointLevel && *s.Run.checkpointLevel != here;
  if (foreign) {
    place(defaultPos);
    startOver();
  }
  if (s.PlayerCheckPoint.pos) {
    if (!foreign) place(s.CheckPoint.reachedPoint);
    s.PlayerCheckPoint.pos = false;
  }
  // The start-over flags, in the order they are looked at; only the first raised one acts.
  bool* startOverFlags[] = {&s.BackToLevels.PlCheckPAfterPressBack, &s.PauseMenu.PlCheckPAfterPressBackToMenu,
                            &s.Replay.PlCheckPAfterPressReplay, &s.PauseMenu.PlCheckPAfterPressRestart};
  for (bool* flag : startOverFlags) {
    if (!*flag) continue;
    place(defaultPos);
    *flag = false;
    startOver();
    return;
  }
  if (s.RewardedAdsScript.PlCheckPAfterPressContinue) {
    if (!foreign) place(s.CheckPoint.reachedPoint);
    s.RewardedAdsScript.PlCheckPAfterPressContinue = false;
  }
}

}  // namespace kr::game

#include "game/run/PlayerCheckPoint.h"

#include "game/state/cross_scene_state.h"

namespace kr::game {

void PlayerCheckPoint::describe(TypeBuilder<PlayerCheckPoint>& t) {
  t.field("player", &PlayerCheckPoint::player);
  t.field("CopyOfCheckPoint", &PlayerCheckPoint::CopyOfCheckPoint);
  t.field("defaultPos", &PlayerCheckPoint::defaultPos);
}

void PlayerCheckPoint::onActivate() {
  CrossSceneState& s = state(engine());
  // Placing moves the object with its body, so the first drawn frame shows the body where it is.
  auto place = [&](glm::vec3 p) {
    if (player) object().setPosition(p);
  };
  if (s.PlayerCheckPoint.pos) {
    place(s.CheckPoint.reachedPoint);
    s.PlayerCheckPoint.pos = false;
  }
  // The start-over flags, in the order they are looked at; only the first raised one acts.
  bool* startOver[] = {&s.BackToLevels.PlCheckPAfterPressBack, &s.PauseMenu.PlCheckPAfterPressBackToMenu,
                       &s.Replay.PlCheckPAfterPressReplay, &s.PauseMenu.PlCheckPAfterPressRestart};
  for (bool* flag : startOver) {
    if (!*flag) continue;
    place(defaultPos);
    *flag = false;
    s.CheckPoint.reachedPoint = CopyOfCheckPoint;
    return;
  }
  if (s.RewardedAdsScript.PlCheckPAfterPressContinue) {
    place(s.CheckPoint.reachedPoint);
    s.RewardedAdsScript.PlCheckPAfterPressContinue = false;
  }
}

}  // namespace kr::game

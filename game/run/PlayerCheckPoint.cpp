#include "game/run/PlayerCheckPoint.h"

#include "game/model/next_run.h"
#include "platform/core/engine.h"

namespace kr::game {

void PlayerCheckPoint::describe(TypeBuilder<PlayerCheckPoint>& t) {
  t.field("player", &PlayerCheckPoint::player);
  t.field("CopyOfCheckPoint", &PlayerCheckPoint::CopyOfCheckPoint);
  t.field("defaultPos", &PlayerCheckPoint::defaultPos);
}

void PlayerCheckPoint::onActivate() {
  auto at = NextRun(engine()).startLevel(engine().activeSceneName(), CopyOfCheckPoint, defaultPos);
  // Placing moves the object with its body, so the first drawn frame shows the body where it is.
  if (at && player) object().setPosition(*at);
}

}  // namespace kr::game

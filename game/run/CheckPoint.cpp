#include "game/run/CheckPoint.h"

#include "game/model/next_run.h"
#include "game/run/PlayerCollision.h"
#include "platform/core/engine.h"

namespace kr::game {

void CheckPoint::onTriggerEnter(Object& other) {
  if (other.tag() != "Player") return;
  // The gate's own position, not the body's: a respawn lands on the gate, and gives no second ping.
  if (!NextRun(engine()).passCheckpoint(object().position(), engine().activeSceneName())) return;
  if (auto* collision = other.find<PlayerCollision>()) collision->PassCheckpoint();
}

}  // namespace kr::game

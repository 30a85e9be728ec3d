#include "game/run/CheckPoint.h"

#include "game/run/PlayerCollision.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {

void CheckPoint::onTriggerEnter(Object& other) {
  if (other.tag() != "Player") return;
  // The gate's own position, not the body's: a respawn lands on the gate.
  glm::vec3 p = object().position();
  glm::vec3& record = state(engine()).CheckPoint.reachedPoint;
  if (p.z <= record.z) return;  // a respawn lands on the gate it recorded: no second ping
  record = p;
  state(engine()).Run.checkpointLevel = engine().activeSceneName();
  if (auto* collision = other.find<PlayerCollision>()) collision->PassCheckpoint();
}

}  // namespace kr::game

#include "game/run/Spin.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"

namespace kr::game {

void Spin::update() {
  float angle = glm::radians(degreesPerSecond * engine().time().delta());
  object().transform.rotation = glm::angleAxis(angle, glm::vec3(0, 1, 0)) * object().transform.rotation;
}

}  // namespace kr::game

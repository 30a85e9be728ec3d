/*
 * Hands the rate to the mesh once, at activation; changing degreesPerSecond later does not reach
 * the mesh by itself.
 */
#include "game/run/Spin.h"

namespace kr::game {

void Spin::onActivate() {
  if (object().mesh) object().mesh->spinDegreesPerSecond = degreesPerSecond;
}

}  // namespace kr::game

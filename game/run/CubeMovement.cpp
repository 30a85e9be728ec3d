/*
 * Registers this follower as a behaviour; its fields and per-frame work come from the
 * OffsetFollower template.
 */
#include "game/run/CubeMovement.h"

namespace kr::game {

KR_REGISTER_BEHAVIOUR(CubeMovement);

}  // namespace kr::game

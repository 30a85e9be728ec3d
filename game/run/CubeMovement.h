// CubeMovement: keeps whatever else travels with the ball (sky, light, trails) at its offset.
#pragma once
#include "game/run/follow.h"

namespace kr::game {

class CubeMovement : public OffsetFollower<CubeMovement> {};

}  // namespace kr::game

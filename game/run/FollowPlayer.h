// FollowPlayer: keeps the camera at a fixed offset from the player body.
#pragma once
#include "game/run/follow.h"

namespace kr::game {

class FollowPlayer : public OffsetFollower<FollowPlayer> {};

}  // namespace kr::game

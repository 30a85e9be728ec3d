// What every end of a run records, whether a crash or a fall: the next start is at the last
// checkpoint, and the level's build index for the death screen's replay and continue. (The count
// towards the interstitial is the exit's, exits.h.)
#pragma once

namespace kr {
class Engine;
}

namespace kr::game {

void recordRunEnd(Engine& engine);

}  // namespace kr::game

// What every end of a run records, whether a crash or a fall: the next start is at the last
// checkpoint, one count towards the interstitial advert, and the level's build index for the
// death screen's replay and continue.
#pragma once

namespace kr {
class Engine;
}

namespace kr::game {

void recordRunEnd(Engine& engine);

}  // namespace kr::game

// Where a frame's time goes, for benchmarks (bench/ includes this; the game never does): a probe
// given to an engine adds each frame's share. A timer inside a timed span adds its own reading of
// the clock to that span: to compare the whole step with Bullet's step inside it, time one in a
// run and the other in a second, identical run.
#pragma once
#include <cstdint>

#include "platform/core/engine.h"

namespace kr {

struct FrameProbe {
  bool timeSteps = true;     // take stepSeconds
  bool timeBullet = true;    // take bulletSeconds (its clock readings then count in stepSeconds)
  double stepSeconds = 0;    // whole physics steps: hooks, Bullet, event delivery
  double bulletSeconds = 0;  // Bullet's step alone, inside those
  double hookSeconds = 0;    // per-frame hooks and routines
  uint64_t steps = 0;
  uint64_t frames = 0;
};

// The engine's timing hooks, kept out of its public face: only a benchmark attaches a probe.
class FrameProbeSeam {
 public:
  // Null detaches (the game's case). Not owned.
  static void attach(Engine& engine, FrameProbe* probe) { engine.setProbe(probe); }
};

}  // namespace kr

// The desktop's software GL driver: its thread count, from the cores this process may use.
#include <sched.h>

#include <cstdlib>
#include <string>

#include "platform/render/software_rasteriser.h"

namespace kr::render {

void prepareSoftwareRasteriser() {
  if (std::getenv("LP_NUM_THREADS")) return;  // the player's (or a test's) own choice stands
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return;
  const int count = CPU_COUNT(&cores);
  if (count < 1) return;
  setenv("LP_NUM_THREADS", std::to_string(count + 1).c_str(), 0);
}

}  // namespace kr::render

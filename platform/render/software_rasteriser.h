// Settings for a software GL driver (Mesa's llvmpipe, where no GPU is at hand), made before the
// first context exists: the driver reads them once, as it starts. A GPU's driver sees nothing.
#pragma once

namespace kr::render {

// Gives llvmpipe one rasterising thread more than the cores this process may run on, unless the
// environment already says how many (LP_NUM_THREADS). With one thread a core, a frame's slowest
// tiles land on one thread while the others wait at the end of the frame; one more thread lets
// the kernel share the last tiles out. Pinned to two cores, the slowest tenth of a level's frames
// came 1 ms sooner and the slowest hundredth 4 ms. Call before the first GL context is made.
void prepareSoftwareRasteriser();

}  // namespace kr::render

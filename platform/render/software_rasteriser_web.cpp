// The page draws with the browser's WebGL: nothing here to set.
#include "platform/render/software_rasteriser.h"

namespace kr::render {

void prepareSoftwareRasteriser() {}

}  // namespace kr::render

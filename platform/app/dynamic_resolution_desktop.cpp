// The desktop's starting view scale: a window starts at its full size and lowers it if it must.
#include "platform/app/dynamic_resolution.h"

namespace kr {

float DynamicResolution::startingScale() {
  return 1.0f;
}

}  // namespace kr

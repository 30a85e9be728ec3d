// The page's starting view scale: a phone's canvas has its device-pixel ratio of pixels per CSS
// pixel (2.625 on a common one: a 1082x2402 canvas), more than a 3D view needs to look sharp.
#include <emscripten/html5.h>

#include <algorithm>

#include "platform/app/dynamic_resolution.h"

namespace kr {

float DynamicResolution::startingScale() {
  constexpr double kDensityCap = 2.0;
  const double ratio = emscripten_get_device_pixel_ratio();
  return ratio > kDensityCap ? float(std::max(kDensityCap / ratio, 0.5)) : 1.0f;
}

}  // namespace kr

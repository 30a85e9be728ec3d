#include "platform/render/mip_levels.h"

#include <algorithm>
#include <cstddef>

namespace kr {

namespace render {

void halveImage(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out) {
  const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
  out.resize(size_t(w) * size_t(h) * 4);
  // Each texel averages the 2x2 block above it (rounded to nearest); an odd last row or column of
  // the level above is folded into its neighbour, so a side of 1 averages along the other only.
  for (int y = 0; y < h; ++y) {
    const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
    for (int x = 0; x < w; ++x) {
      const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
      const uint8_t* p[4] = {&rgba[(size_t(y0) * size_t(width) + size_t(x0)) * 4],
                             &rgba[(size_t(y0) * size_t(width) + size_t(x1)) * 4],
                             &rgba[(size_t(y1) * size_t(width) + size_t(x0)) * 4],
                             &rgba[(size_t(y1) * size_t(width) + size_t(x1)) * 4]};
      uint8_t* d = &out[(size_t(y) * size_t(w) + size_t(x)) * 4];
      for (int c = 0; c < 4; ++c) d[c] = uint8_t((p[0][c] + p[1][c] + p[2][c] + p[3][c] + 2) / 4);
    }
  }
}

}  // namespace render

std::vector<MipLevel> mipLevelsBelow(const uint8_t* rgba, int width, int height) {
  std::vector<MipLevel> levels;
  if (!rgba || width <= 0 || height <= 0) return levels;
  const uint8_t* above = rgba;
  for (int w = width, h = height; w > 1 || h > 1;) {
    MipLevel level;
    render::halveImage(above, w, h, level.rgba);
    w = level.width = std::max(w / 2, 1);
    h = level.height = std::max(h / 2, 1);
    levels.push_back(std::move(level));
    above = levels.back().rgba.data();
  }
  return levels;
}

bool mipLevelsFit(const std::vector<MipLevel>& below, int width, int height) {
  size_t i = 0;
  for (int w = width, h = height; w > 1 || h > 1; ++i) {
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
    if (i >= below.size() || below[i].width != w || below[i].height != h ||
        below[i].rgba.size() != size_t(w) * size_t(h) * 4)
      return false;
  }
  return i == below.size();
}

}  // namespace kr

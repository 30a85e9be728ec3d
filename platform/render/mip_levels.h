// A texture's mip levels below the first, made on the CPU: each side halved (at least 1) down to
// 1x1, 2x2 blocks averaged. Plain memory work, so a thread that reads the picture can make them
// too, and the thread that owns the GL context only uploads.
#pragma once
#include <cstdint>
#include <vector>

namespace kr {

struct MipLevel {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// The levels below an RGBA8 image of width x height (empty for a 1x1 image or bad input).
std::vector<MipLevel> mipLevelsBelow(const uint8_t* rgba, int width, int height);

// Whether `below` is exactly the chain that mipLevelsBelow makes for a width x height image.
bool mipLevelsFit(const std::vector<MipLevel>& below, int width, int height);

namespace render {

// One mip level below an RGBA8 image: each side halved (at least 1), 2x2 blocks averaged.
void halveImage(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out);
inline void halveImage(const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& out) {
  halveImage(rgba.data(), width, height, out);
}

}  // namespace render
}  // namespace kr

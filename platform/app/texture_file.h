// A texture's PNG among the game's generated files, decoded on any thread and made into a texture on
// the one that owns the GL context.
#pragma once
#include <stb/stb_image.h>

#include <string>
#include <vector>

#include "platform/render/mip_levels.h"

namespace kr {

// A texture's file decoded to RGBA (null pixels when it could not be read), with its mip levels
// when the reading thread made them too.
struct DecodedTexture {
  std::string name, file;
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  std::vector<MipLevel> below;
  std::string why;  // why the file gave no pixels, as "the file ..." goes on

  // The texture `name` among the game's generated files, not read yet.
  static DecodedTexture named(const std::string& name, const std::string& generatedFolder) {
    DecodedTexture d;
    d.name = name;
    d.file = generatedFolder + "/textures/" + name + ".png";
    return d;
  }

  // Reads the file (a regular file of bounded size, read without waiting) and decodes it; on
  // failure `pixels` stays null and `why` says why.
  void decode();

  // Reads the file and averages its mip levels: all of a texture's CPU work, for a side thread.
  void decodeWithMips() {
    decode();
    if (pixels) below = mipLevelsBelow(pixels, width, height);
  }
};

// Decodes every file with its mip levels, side by side where the platform has threads (the page
// has none: there one after another, without mip levels, which the renderer makes).
void decodeSideBySide(std::vector<DecodedTexture>& files);

}  // namespace kr

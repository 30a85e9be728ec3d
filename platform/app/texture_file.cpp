#include "platform/app/texture_file.h"

#include <sys/stat.h>

#include "platform/base/regular_file.h"

namespace kr {
namespace {

// A texture's side in pixels: ours are at most 2048; 8192 keeps a decoded picture within 256 MB.
constexpr int kMaxTextureSide = 8192;

}  // namespace

void DecodedTexture::decode() {
  // Textures are pictures that our generator wrote at build time, named by their file stem.
  bool safe = !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
  if (!safe) {
    why = "is not named by a plain texture name";
    return;
  }
  // The page's download carries its opaque textures as JPEG, a third of the bytes, in place of the
  // PNG (tools/web/shrink_media.cpp): the same name with .jpg when there is no .png.
  struct stat st;
  const std::string png = ".png";
  if (::stat(file.c_str(), &st) != 0 && file.size() > png.size() &&
      file.compare(file.size() - png.size(), png.size(), png) == 0) {
    std::string jpeg = file.substr(0, file.size() - png.size()) + ".jpg";
    if (::stat(jpeg.c_str(), &st) == 0) file = jpeg;
  }
  // A FIFO there would hang the game, and a small PNG can claim a huge picture: the size of the
  // file and of the picture are checked before anything is decoded.
  std::string bytes;
  if (!readRegularFile(file, kMaxMediaFileBytes, bytes, why)) return;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int channels = 0;
  if (!stbi_info_from_memory(data, size, &width, &height, &channels)) {
    why = std::string("is not a picture that can be read: ") + stbi_failure_reason();
    return;
  }
  if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
    why = "holds a picture of " + std::to_string(width) + "x" + std::to_string(height) + ", over " +
          std::to_string(kMaxTextureSide) + " pixels on a side";
    return;
  }
  pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
  if (!pixels) why = std::string("cannot be decoded: ") + stbi_failure_reason();
}

}  // namespace kr

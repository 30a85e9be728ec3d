// findSystemFont() in the browser: it has no fontconfig and no system fonts, so the web build
// packs DejaVu into its data.
#include <fstream>

#include "platform/render/renderer.h"

namespace kr {

std::string findSystemFont() {
  static const char* kPacked = "/fonts/DejaVuSans-Bold.ttf";
  return std::ifstream(kPacked, std::ios::binary).good() ? kPacked : std::string();
}

}  // namespace kr

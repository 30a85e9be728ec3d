// findSystemFont(): a bold sans-serif through fontconfig, falling back to DejaVu's usual path. A
// browser has no fontconfig and no system fonts: the web build packs DejaVu into its data.
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <fstream>

#include "platform/render/renderer.h"

namespace kr {
namespace {

bool readable(const std::string& path) {
  return !path.empty() && std::ifstream(path, std::ios::binary).good();
}

#ifndef __EMSCRIPTEN__
bool isTrueType(const std::string& path) {
  auto ends = [&](const char* ext) {
    std::string e(ext);
    return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
  };
  return ends(".ttf") || ends(".TTF") || ends(".otf") || ends(".ttc");
}

std::string match(const char* name) {
  std::string result;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
  if (!pattern) return result;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult res = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &res);
  if (found) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file)
      result = reinterpret_cast<const char*>(file);
    FcPatternDestroy(found);
  }
  FcPatternDestroy(pattern);
  return result;
}

#endif

}  // namespace

#ifdef __EMSCRIPTEN__
std::string findSystemFont() {
  static const char* kPacked = "/fonts/DejaVuSans-Bold.ttf";
  return readable(kPacked) ? kPacked : std::string();
}
#else
std::string findSystemFont() {
  static const char* kFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  std::string path;
  if (FcInit()) {
    for (const char* name : {"DejaVu Sans:style=Bold", "sans-serif:bold"}) {
      path = match(name);
      // stb_truetype reads TrueType/OpenType outlines only: skip bitmap or Type 1 matches.
      if (readable(path) && isTrueType(path)) return path;
    }
  }
  return readable(kFallback) ? kFallback : std::string();
}

#endif

}  // namespace kr

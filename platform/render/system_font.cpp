// findSystemFont(): a bold sans-serif through fontconfig, falling back to DejaVu's usual path. A
// browser has no fontconfig and no system fonts: the web build packs DejaVu into its data.
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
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

// Fontconfig is opened when the first font is looked for, not at start-up: it brings FreeType, expat,
// zlib, libpng and Brotli, which a headless run that draws nothing never uses.
struct Fontconfig {
#define KR_FC_FUNCTIONS(X) \
  X(ConfigSubstitute)      \
  X(DefaultSubstitute)     \
  X(FontMatch)             \
  X(Init)                  \
  X(NameParse)             \
  X(PatternDestroy)        \
  X(PatternGetString)
#define KR_FC_POINTER(name) decltype(&::Fc##name) name = nullptr;
  KR_FC_FUNCTIONS(KR_FC_POINTER)
#undef KR_FC_POINTER
};

// The library with every function, or null (the fallback path is used).
const Fontconfig* fontconfig() {
  static const Fontconfig* library = []() -> const Fontconfig* {
    void* handle = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    static Fontconfig fc;
#define KR_FC_LOOKUP(name)                                                    \
  fc.name = reinterpret_cast<decltype(fc.name)>(::dlsym(handle, "Fc" #name)); \
  if (!fc.name) return nullptr;
    KR_FC_FUNCTIONS(KR_FC_LOOKUP)
#undef KR_FC_LOOKUP
    return &fc;
  }();
  return library;
}

std::string match(const Fontconfig& fc, const char* name) {
  std::string result;
  FcPattern* pattern = fc.NameParse(reinterpret_cast<const FcChar8*>(name));
  if (!pattern) return result;
  fc.ConfigSubstitute(nullptr, pattern, FcMatchPattern);
  fc.DefaultSubstitute(pattern);
  FcResult res = FcResultNoMatch;
  FcPattern* found = fc.FontMatch(nullptr, pattern, &res);
  if (found) {
    FcChar8* file = nullptr;
    if (fc.PatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file)
      result = reinterpret_cast<const char*>(file);
    fc.PatternDestroy(found);
  }
  fc.PatternDestroy(pattern);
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
  const Fontconfig* fc = fontconfig();
  if (fc && fc->Init()) {
    for (const char* name : {"DejaVu Sans:style=Bold", "sans-serif:bold"}) {
      path = match(*fc, name);
      // stb_truetype reads TrueType/OpenType outlines only: skip bitmap or Type 1 matches.
      if (readable(path) && isTrueType(path)) return path;
    }
  }
  return readable(kFallback) ? kFallback : std::string();
}

#endif

}  // namespace kr

// findSystemFont() on the desktop: a bold sans-serif through fontconfig, falling back to DejaVu's
// usual path (the browser's is system_font_web.cpp).
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include "platform/base/regular_file.h"
#include "platform/render/renderer.h"

namespace kr {
namespace {

// A regular file of a font's size, opened without waiting: a FIFO at the path never hangs the game.
bool readable(const std::string& path) {
  if (path.empty()) return false;
  std::string why;
  const int fd = openRegularFile(path, kMaxMediaFileBytes, why);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool isTrueType(const std::string& path) {
  auto ends = [&](const char* ext) {
    std::string e(ext);
    return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
  };
  return ends(".ttf") || ends(".TTF") || ends(".otf") || ends(".ttc");
}

// Fontconfig is opened when a font is looked for, not at start-up, and closed once it has answered:
// it brings FreeType, expat, zlib, libpng and Brotli, and holds its configuration and the font
// caches it read (about a megabyte with the libraries), none of which the game needs once it has
// the font's path. A headless run that draws nothing never opens it.
class Fontconfig {
 public:
#define KR_FC_FUNCTIONS(X) \
  X(ConfigSubstitute)      \
  X(DefaultSubstitute)     \
  X(Fini)                  \
  X(FontMatch)             \
  X(Init)                  \
  X(NameParse)             \
  X(PatternDestroy)        \
  X(PatternGetString)
#define KR_FC_POINTER(name) decltype(&::Fc##name) name = nullptr;
  KR_FC_FUNCTIONS(KR_FC_POINTER)
#undef KR_FC_POINTER

  Fontconfig() {
    // Loaded already, by something else in the process: its state is theirs to keep.
    if (void* loaded = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD)) {
      ownState_ = false;
      ::dlclose(loaded);
    }
    handle_ = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return;
#define KR_FC_LOOKUP(name)                                               \
  name = reinterpret_cast<decltype(name)>(::dlsym(handle_, "Fc" #name)); \
  if (!name) return;
    KR_FC_FUNCTIONS(KR_FC_LOOKUP)
#undef KR_FC_LOOKUP
    initialised_ = Init() != 0;
  }
  ~Fontconfig() {
    if (initialised_ && ownState_) Fini();  // frees the configuration and the caches
    if (handle_) ::dlclose(handle_);
  }
  Fontconfig(const Fontconfig&) = delete;
  Fontconfig& operator=(const Fontconfig&) = delete;

  // Every function was found and the configuration read.
  bool ready() const {
    return initialised_;
  }

 private:
  void* handle_ = nullptr;
  bool initialised_ = false;
  bool ownState_ = true;
};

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

}  // namespace

std::string findSystemFont() {
  static const char* kFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  const Fontconfig fc;
  if (fc.ready()) {
    for (const char* name : {"DejaVu Sans:style=Bold", "sans-serif:bold"}) {
      std::string path = match(fc, name);
      // stb_truetype reads TrueType/OpenType outlines only: skip bitmap or Type 1 matches.
      if (readable(path) && isTrueType(path)) return path;
    }
  }
  return readable(kFallback) ? kFallback : std::string();
}

}  // namespace kr

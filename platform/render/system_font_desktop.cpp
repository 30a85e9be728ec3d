// findSystemFont() on the desktop: a bold sans-serif through fontconfig, falling back to DejaVu's
// usual path (the browser's is system_font_web.cpp).
#include <unistd.h>

#include "platform/base/regular_file.h"
#include "platform/render/fontconfig_library.h"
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

// Fontconfig's configuration for one search: read when asked and freed once it has answered (it
// holds the font caches it read), unless someone else in the process uses it too.
class Fontconfig {
 public:
  Fontconfig() {
    if (library_.found()) initialised_ = library_.Init() != 0;
  }
  ~Fontconfig() {
    if (initialised_ && !library_.sharedWithOthers()) library_.Fini();
  }
  Fontconfig(const Fontconfig&) = delete;
  Fontconfig& operator=(const Fontconfig&) = delete;

  // Every function was found and the configuration read.
  bool ready() const { return initialised_; }
  const FontconfigLibrary& calls() const { return library_; }

 private:
  FontconfigLibrary library_;
  bool initialised_ = false;
};

std::string match(const Fontconfig& config, const char* name) {
  const FontconfigLibrary& fc = config.calls();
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

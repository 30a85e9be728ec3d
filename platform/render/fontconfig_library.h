// Internal to the render room: the fontconfig calls that find the system's font, as one table. A
// native build links the library (fontconfig_library_linked_desktop.cpp); one made with
// KICKROLL_OPEN_LIBRARIES_LATE opens it for each search and closes it after
// (fontconfig_library_opened.cpp): it brings FreeType, expat, zlib, libpng and Brotli, none of
// which the game needs once it has the font's path, and a headless run that draws nothing never
// opens it.
#pragma once
#include <fontconfig/fontconfig.h>

namespace kr {

#define KR_FC_FUNCTIONS(X) \
  X(ConfigSubstitute)      \
  X(DefaultSubstitute)     \
  X(Fini)                  \
  X(FontMatch)             \
  X(Init)                  \
  X(NameParse)             \
  X(PatternDestroy)        \
  X(PatternGetString)

// The library for as long as this lives.
class FontconfigLibrary {
 public:
  FontconfigLibrary();
  ~FontconfigLibrary();
  FontconfigLibrary(const FontconfigLibrary&) = delete;
  FontconfigLibrary& operator=(const FontconfigLibrary&) = delete;

  // Every function below was found.
  bool found() const { return found_; }
  // Something else in the process had the library before this: its configuration is theirs to
  // keep, not ours to free.
  bool sharedWithOthers() const { return sharedWithOthers_; }

#define KR_FC_POINTER(name) decltype(&::Fc##name) name = nullptr;
  KR_FC_FUNCTIONS(KR_FC_POINTER)
#undef KR_FC_POINTER

 private:
  void* handle_ = nullptr;
  bool found_ = false;
  bool sharedWithOthers_ = false;
};

}  // namespace kr

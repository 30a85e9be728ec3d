// Fontconfig opened by name for one search and closed after it, in a build made with
// KICKROLL_OPEN_LIBRARIES_LATE: the libraries it brings and the font caches it read (about a
// megabyte) go once it has answered.
#include <dlfcn.h>

#include "platform/render/fontconfig_library.h"

namespace kr {

FontconfigLibrary::FontconfigLibrary() {
  if (void* loaded = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD)) {
    sharedWithOthers_ = true;
    ::dlclose(loaded);
  }
  handle_ = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!handle_) return;
#define KR_FC_LOOKUP(name)                                               \
  name = reinterpret_cast<decltype(name)>(::dlsym(handle_, "Fc" #name)); \
  if (!name) return;
  KR_FC_FUNCTIONS(KR_FC_LOOKUP)
#undef KR_FC_LOOKUP
  found_ = true;
}

FontconfigLibrary::~FontconfigLibrary() {
  if (handle_) ::dlclose(handle_);
}

}  // namespace kr

// libepoxy opened by name when the first renderer starts, in a build made with
// KICKROLL_OPEN_LIBRARIES_LATE. Never closed: the entry points live as long as the process.
#include <dlfcn.h>
#include <gl_platform.h>

#include "platform/render/epoxy_library.h"

namespace kr::render {
namespace {

template <class T>
bool bind(void* library, const char* symbol, T& out, std::string& error) {
  out = reinterpret_cast<T>(dlsym(library, symbol));
  if (!out) error = std::string("libepoxy has no ") + symbol;
  return out != nullptr;
}

}  // namespace

bool bindEpoxy(EpoxyQueries& queries, std::string& error) {
  void* library = dlopen("libepoxy.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    error = std::string("libepoxy could not be opened (") + (why ? why : "no reason given") +
            "); install libepoxy0";
    return false;
  }
  bool ok = bind(library, "epoxy_gl_version", queries.version, error) &&
            bind(library, "epoxy_is_desktop_gl", queries.desktop, error) &&
            bind(library, "epoxy_has_gl_extension", queries.hasExtension, error);
#define KR_GL_BIND(type, name) ok = ok && bind(library, "epoxy_" #name, name.slot, error);
  KR_GL_FUNCTIONS(KR_GL_BIND)
#undef KR_GL_BIND
  return ok;
}

}  // namespace kr::render

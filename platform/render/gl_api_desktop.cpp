// The desktop's GL: the renderer's entry points bound to libepoxy, opened on first use (see
// gl_api.h), and what a GL 3.3 core context differs in from WebGL.
#include <dlfcn.h>

#include "platform/render/gl_api.h"

namespace kr::render {
namespace {

// epoxy's own queries, which know desktop GL from GLES and read the context's extensions.
struct EpoxyQueries {
  int (*version)() = nullptr;
  bool (*desktop)() = nullptr;
  bool (*hasExtension)(const char*) = nullptr;
};
EpoxyQueries gQueries;

template <class T>
bool bind(void* library, const char* symbol, T& out, std::string& error) {
  out = reinterpret_cast<T>(dlsym(library, symbol));
  if (!out) error = std::string("libepoxy has no ") + symbol;
  return out != nullptr;
}

}  // namespace

bool openGlApi(std::string& error) {
  static bool opened = false;
  if (opened) return true;
  // Never closed: the entry points live as long as the process.
  void* library = dlopen("libepoxy.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    error = std::string("libepoxy could not be opened (") + (why ? why : "no reason given") +
            "); install libepoxy0";
    return false;
  }
  bool ok = bind(library, "epoxy_gl_version", gQueries.version, error) &&
            bind(library, "epoxy_is_desktop_gl", gQueries.desktop, error) &&
            bind(library, "epoxy_has_gl_extension", gQueries.hasExtension, error);
#define KR_GL_BIND(type, name) ok = ok && bind(library, "epoxy_" #name, name.slot, error);
  KR_GL_FUNCTIONS(KR_GL_BIND)
#undef KR_GL_BIND
  opened = ok;
  return ok;
}

bool glContextVersionUsable() {
  int v = gQueries.version();
  return gQueries.desktop() ? v >= 33 : v >= 30;
}

bool glHasExtension(const char* name) {
  return gQueries.hasExtension(name);
}

bool glShaderCompilerReleasable() {
  return gQueries.desktop() ? gQueries.version() >= 41 || glHasExtension("GL_ARB_ES2_compatibility")
                            : gQueries.version() >= 20;
}

const char* glslPrelude() {
  return "#version 330 core\nprecision highp float;\n";
}

void glClearDepthToFar() {
  glClearDepth(1.0);  // glClearDepthf is GL 4.1
}

}  // namespace kr::render

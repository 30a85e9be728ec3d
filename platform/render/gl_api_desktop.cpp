// The desktop's GL: the renderer's entry points bound to libepoxy when the first renderer starts
// (epoxy_library.h: linked, or opened then), and what a GL 3.3 core context differs in from WebGL.
#include "platform/render/epoxy_library.h"
#include "platform/render/gl_api.h"

namespace kr::render {
namespace {

EpoxyQueries gQueries;

}  // namespace

bool openGlApi(std::string& error) {
  static bool opened = false;
  if (opened) return true;
  opened = bindEpoxy(gQueries, error);
  return opened;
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

// The browser's GL (WebGL 2 through emscripten): nothing to open, and what it differs in from a
// desktop GL 3.3 core context.
#include <cstring>

#include "platform/render/gl_api.h"

namespace kr::render {

bool openGlApi(std::string&) {
  return true;
}

bool glContextVersionUsable() {
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  return major >= 3;
}

bool glHasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (e && std::strcmp(e, name) == 0) return true;
  }
  return false;
}

bool glShaderCompilerReleasable() {
  return false;  // WebGL has no such call: the browser keeps its compiler as it likes
}

const char* glslPrelude() {
  return "#version 300 es\nprecision highp float;\n";
}

void glClearDepthToFar() {
  glClearDepthf(1.0f);
}

}  // namespace kr::render

// The GL entry points: epoxy loads them on the desktop; in the browser emscripten's GLES 3 headers
// speak WebGL 2. The renderer includes this instead of either, and asks the context through it.
#pragma once
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>

#include <cstring>
#else
#include <epoxy/gl.h>
#endif

namespace kr::render {

// True when the current context is GL 3.3 or GLES 3.0 (WebGL 2) or later.
inline bool glContextVersionUsable() {
#ifdef __EMSCRIPTEN__
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  return major >= 3;
#else
  int v = epoxy_gl_version();
  return epoxy_is_desktop_gl() ? v >= 33 : v >= 30;
#endif
}

inline bool glHasExtension(const char* name) {
#ifdef __EMSCRIPTEN__
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (e && std::strcmp(e, name) == 0) return true;
  }
  return false;
#else
  return epoxy_has_gl_extension(name);
#endif
}

}  // namespace kr::render

// The GL entry points. On the desktop they are libepoxy's, bound when the first renderer starts
// (openGlApi; epoxy_library.h says how the library is reached). In the browser emscripten's GLES 3
// headers speak WebGL 2. The renderer includes this instead of either,
// and calls gl* as ever. What differs lives in gl_platform.h (desktop/ or web/, whichever folder
// the build puts on the include path) and gl_api_desktop.cpp / gl_api_web.cpp.
#pragma once
#include <gl_platform.h>

#include <string>

namespace kr::render {

// Makes the entry points callable, once (later calls return at once). False, with one line in
// `error`, when the library or an entry point is missing. Main thread only.
bool openGlApi(std::string& error);

// True when the current context is GL 3.3 or GLES 3.0 (WebGL 2) or later. Needs openGlApi.
bool glContextVersionUsable();
bool glHasExtension(const char* name);
// Whether glReleaseShaderCompiler does anything here: GL 4.1, ARB_ES2_compatibility, or GLES 2+
// (WebGL has nothing to let go of).
bool glShaderCompilerReleasable();
// The first lines of every shader: "#version 330 core" on the desktop, "#version 300 es" in WebGL.
const char* glslPrelude();
// Sets the depth that glClear writes to the far plane (GLES has only the float form).
void glClearDepthToFar();

}  // namespace kr::render

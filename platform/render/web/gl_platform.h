// The browser's GL: emscripten's GLES 3 header speaks WebGL 2, its entry points are plain functions.
// Picked over desktop/gl_platform.h by the build's include path.
#pragma once
#include <GLES3/gl3.h>

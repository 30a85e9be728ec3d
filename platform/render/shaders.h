// The renderer's GLSL programs. Written as "#version 330 core" but using only what GLSL ES 3.00
// has (explicit precision, layout(location) attributes and outputs, texture(), no geometry,
// no integer tricks beyond ES 3.0), so a browser port swaps only the version line.
#pragma once
#include <string>

#include "platform/render/gl_api.h"

namespace kr::render {

// Attribute locations shared by the C++ vertex layouts and the shaders.
enum MeshAttrib : GLuint {
  kAttrPosition = 0,
  kAttrNormal = 1,
  kAttrUv = 2,
  kAttrModel0 = 3,  // 3..6: instance model matrix columns
  kAttrColor = 7,   // instance colour
  kAttrTexScale = 8,
};

// The three mesh programs (simple, shadow-receiving, per-pixel for round meshes), each built
// textured or not: see shaders.cpp.
// The UI's three: shapes (solid rects, discs, rings), images and glyphs. The sky comes as the view's
// backdrop and as a plain screen gradient (no camera). ViewImage stretches a 3D view drawn at a
// lower resolution over the screen.
enum class ShaderProgram {
  Sky,
  SkyFlat,
  SkyNoSun,
  Mesh,
  MeshReceive,
  MeshFull,
  Trail,
  Ui,
  UiImage,
  UiText,
  ViewImage
};

const char* vertexSource(ShaderProgram program);
const char* fragmentSource(ShaderProgram program);

// Compiles and links one program; returns 0 and sets `error` (one line) on failure. `textured`
// matters only to the mesh programs: without it they sample no texture.
GLuint buildProgram(ShaderProgram program, std::string& error, bool textured = true);

}  // namespace kr::render

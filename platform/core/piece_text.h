// Reads a mesh piece straight from scene text that the quick JSON reader has already checked, when
// the piece has the plain form level files hold: no JSON value is built, so a level's thousands of
// pieces cost a fraction of a tree. Any other piece is left to the caller, to be read as JSON.
#pragma once
#include <glm/glm.hpp>
#include <string_view>

namespace kr {

// The members of one piece, {"shape": "cube", "offset": [x, y, z], "size": [x, y, z],
// "rotation": [x, y, z], "color": "#rrggbb"}, each as the scene loader's plain readers take it.
struct PlainPiece {
  bool hasShape = false, hasOffset = false, hasSize = false, hasRotation = false, hasColor = false;
  std::string_view shape;
  glm::vec3 offset{0.0f}, size{0.0f}, rotation{0.0f};
  glm::vec4 color{0.0f};
};

// Scans the piece at `p`: true, with `p` just past it, when it is an object of those members only,
// its strings of plain characters (no escape, nothing outside printable ASCII), its numbers plain
// (readPlainJsonNumber) and each one that plainFloat takes, its colour one that plainHexColor takes.
// False for anything else, with `p` left anywhere. A repeated key is not looked for: the text was
// checked to hold none.
bool scanPlainPiece(const char*& p, const char* end, PlainPiece& out);

}  // namespace kr

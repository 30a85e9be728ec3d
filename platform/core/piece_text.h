// A mesh's pieces as a scene file's reader leaves them: most of a level's text, read in one pass
// without building a JSON value. Each piece is kept as its text and, when it has the plain form that
// level files hold, with its members already read; the scene loader takes those as they are and
// reads any other piece as JSON, so that its error is the one a tree gives.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

namespace kr {

// The members of one plain piece, {"shape": "cube", "offset": [x, y, z], "size": [x, y, z],
// "rotation": [x, y, z], "color": "#rrggbb"}, each as the scene loader's plain readers take it.
struct PlainPiece {
  bool hasShape = false, hasOffset = false, hasSize = false, hasRotation = false, hasColor = false;
  uint8_t shapeLength = 0;
  char shape[14] = {};
  glm::vec3 offset{0.0f}, size{0.0f}, rotation{0.0f};
  glm::vec4 color{0.0f};
  std::string_view shapeName() const { return {shape, shapeLength}; }
};

// Scans the piece at `p`: true, with `p` just past it, when it is an object of those members only,
// none twice, its strings of printable ASCII without escapes (a shape of at most 14 letters), its
// numbers plain (readPlainJsonNumber) and each one that plainFloat takes, its colour one that
// plainHexColor takes: JSON that the quick reader takes. False for anything else, `p` left anywhere.
bool scanPlainPiece(const char*& p, const char* end, PlainPiece& out);

// Adds a piece to a mesh's record: its text, and what scanPlainPiece read of it (or null).
void recordPiece(std::vector<uint8_t>& record, std::string_view text, const PlainPiece* plain);

// Walks a record: the next piece's text and, when it was plain, its members. False past the last.
bool nextPiece(const uint8_t*& at, const uint8_t* end, std::string_view& text, PlainPiece& plain,
               bool& isPlain);

}  // namespace kr

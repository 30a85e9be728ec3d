#include "platform/core/piece_text.h"

#include "platform/core/json_file.h"
#include "platform/core/type_registry.h"

namespace kr {
namespace {

void skipSpace(const char*& p, const char* end) {
  while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
}

bool expect(const char*& p, const char* end, char c) {
  skipSpace(p, end);
  if (p == end || *p != c) return false;
  ++p;
  return true;
}

// A string of printable ASCII without escapes, as it stands in the text.
bool plainString(const char*& p, const char* end, std::string_view& out) {
  if (!expect(p, end, '"')) return false;
  const char* start = p;
  while (p != end && *p != '"') {
    auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c >= 0x7f || c == '\\') return false;
    ++p;
  }
  if (p == end) return false;
  out = std::string_view(start, static_cast<size_t>(p - start));
  ++p;
  return true;
}

// [x, y, z], each number the value the quick reader gives it, taken as plainFloat takes it.
bool plainVec3(const char*& p, const char* end, glm::vec3& out) {
  if (!expect(p, end, '[')) return false;
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && !expect(p, end, ',')) return false;
    skipSpace(p, end);
    double number;
    if (!readPlainJsonNumber(p, end, number) || !plainFloatOf(number, out[i])) return false;
  }
  return expect(p, end, ']');
}

}  // namespace

bool scanPlainPiece(const char*& p, const char* end, PlainPiece& out) {
  if (!expect(p, end, '{')) return false;
  skipSpace(p, end);
  if (p != end && *p == '}') return ++p, true;
  for (;;) {
    std::string_view key;
    if (!plainString(p, end, key) || !expect(p, end, ':')) return false;
    if (key == "shape") {
      if (!plainString(p, end, out.shape)) return false;
      out.hasShape = true;
    } else if (key == "offset") {
      if (!plainVec3(p, end, out.offset)) return false;
      out.hasOffset = true;
    } else if (key == "size") {
      if (!plainVec3(p, end, out.size)) return false;
      out.hasSize = true;
    } else if (key == "rotation") {
      if (!plainVec3(p, end, out.rotation)) return false;
      out.hasRotation = true;
    } else if (key == "color") {
      std::string_view colour;
      if (!plainString(p, end, colour) || !plainHexColor(colour, out.color)) return false;
      out.hasColor = true;
    } else {
      return false;
    }
    skipSpace(p, end);
    if (p == end) return false;
    if (*p == '}') return ++p, true;
    if (*p != ',') return false;
    ++p;
  }
}

}  // namespace kr

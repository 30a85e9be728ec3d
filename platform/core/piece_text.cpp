#include "platform/core/piece_text.h"

#include <cstring>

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
    bool* seen;
    if (key == "shape") {
      std::string_view shape;
      if (!plainString(p, end, shape) || shape.size() > sizeof out.shape) return false;
      out.shapeLength = static_cast<uint8_t>(shape.size());
      std::memcpy(out.shape, shape.data(), shape.size());
      seen = &out.hasShape;
    } else if (key == "offset") {
      if (!plainVec3(p, end, out.offset)) return false;
      seen = &out.hasOffset;
    } else if (key == "size") {
      if (!plainVec3(p, end, out.size)) return false;
      seen = &out.hasSize;
    } else if (key == "rotation") {
      if (!plainVec3(p, end, out.rotation)) return false;
      seen = &out.hasRotation;
    } else if (key == "color") {
      std::string_view colour;
      if (!plainString(p, end, colour) || !plainHexColor(colour, out.color)) return false;
      seen = &out.hasColor;
    } else {
      return false;
    }
    if (*seen) return false;  // a repeated key: the quick reader leaves it to nlohmann's parser
    *seen = true;
    skipSpace(p, end);
    if (p == end) return false;
    if (*p == '}') return ++p, true;
    if (*p != ',') return false;
    ++p;
  }
}

// A record is, for each piece: one byte (1 when plain), the PlainPiece when plain, the text's length
// and the text.
void recordPiece(std::vector<uint8_t>& record, std::string_view text, const PlainPiece* plain) {
  auto append = [&](const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    record.insert(record.end(), bytes, bytes + size);
  };
  record.push_back(plain ? 1 : 0);
  if (plain) append(plain, sizeof *plain);
  const uint32_t length = static_cast<uint32_t>(text.size());
  append(&length, sizeof length);
  append(text.data(), text.size());
}

bool nextPiece(const uint8_t*& at, const uint8_t* end, std::string_view& text, PlainPiece& plain,
               bool& isPlain) {
  if (at == end) return false;
  isPlain = *at++ == 1;
  if (isPlain) {
    std::memcpy(&plain, at, sizeof plain);
    at += sizeof plain;
  }
  uint32_t length;
  std::memcpy(&length, at, sizeof length);
  at += sizeof length;
  text = std::string_view(reinterpret_cast<const char*>(at), length);
  at += length;
  return true;
}

}  // namespace kr

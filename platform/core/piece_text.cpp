/*
 * Turns the text of mesh pieces into a byte record and reads it back. scanPlainPiece goes through
 * one piece in a single pass, with memberKey choosing how each value is read, and gives up at the
 * first thing it does not take. recordPiece appends the text with or without those members, and
 * nextPiece walks the same layout in the same order, so the two must change together.
 */
#include "platform/core/piece_text.h"

#include <cstring>

#include "platform/core/plain_json.h"
#include "platform/core/type_registry.h"

namespace kr {
namespace {

bool expect(const char*& p, const char* end, char c) {
  skipJsonSpace(p, end);
  if (p == end || *p != c) return false;
  ++p;
  return true;
}

// [x, y, z], each number the value the quick reader gives it, taken as plainFloat takes it.
bool plainVec3(const char*& p, const char* end, glm::vec3& out) {
  if (!expect(p, end, '[')) return false;
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && !expect(p, end, ',')) return false;
    skipJsonSpace(p, end);
    double number;
    if (!readPlainJsonNumber(p, end, number) || !plainFloatOf(number, out[i])) return false;
  }
  return expect(p, end, ']');
}

// The member key at `p` ("shape" and its closing quote, as it stands in the text), or none of them.
enum class Key { Shape, Offset, Size, Rotation, Color, Other };
Key memberKey(const char*& p, const char* end) {
  if (!expect(p, end, '"')) return Key::Other;
  // The key includes its closing quote, so "sizes" does not pass for "size": an s stands where the
  // quote must be. p moves only on a match, so a second candidate starts at the same character.
  auto is = [&](std::string_view key) {
    if (static_cast<size_t>(end - p) < key.size() || std::memcmp(p, key.data(), key.size()) != 0)
      return false;
    p += key.size();
    return true;
  };
  if (p == end) return Key::Other;
  switch (*p) {
    case 's':
      return is("shape\"") ? Key::Shape : is("size\"") ? Key::Size : Key::Other;
    case 'o':
      return is("offset\"") ? Key::Offset : Key::Other;
    case 'r':
      return is("rotation\"") ? Key::Rotation : Key::Other;
    case 'c':
      return is("color\"") ? Key::Color : Key::Other;
    default:
      return Key::Other;
  }
}

}  // namespace

bool scanPlainPiece(const char*& p, const char* end, PlainPiece& out) {
  if (!expect(p, end, '{')) return false;
  // {} closes at once and is plain with no has flag set. The flags must be false on entry, since a
  // set one reads as a repeated key.
  for (bool closed = jsonClosesAtOnce(p, end, '}'); !closed;) {
    const Key key = memberKey(p, end);
    if (key == Key::Other || !expect(p, end, ':')) return false;
    bool* seen;
    if (key == Key::Shape) {
      std::string_view shape;
      skipJsonSpace(p, end);
      // Fourteen characters fill the array with no terminator, so shapeLength alone marks the end.
      if (!plainJsonString(p, end, shape) || shape.size() > sizeof out.shape) return false;
      out.shapeLength = static_cast<uint8_t>(shape.size());
      std::memcpy(out.shape, shape.data(), shape.size());
      seen = &out.hasShape;
    } else if (key == Key::Offset) {
      if (!plainVec3(p, end, out.offset)) return false;
      seen = &out.hasOffset;
    } else if (key == Key::Size) {
      if (!plainVec3(p, end, out.size)) return false;
      seen = &out.hasSize;
    } else if (key == Key::Rotation) {
      if (!plainVec3(p, end, out.rotation)) return false;
      seen = &out.hasRotation;
    } else {
      std::string_view colour;
      skipJsonSpace(p, end);
      if (!plainJsonString(p, end, colour) || !plainHexColor(colour, out.color)) return false;
      seen = &out.hasColor;
    }
    if (*seen) return false;  // a repeated key: the quick reader leaves it to nlohmann's parser
    *seen = true;
    if (!afterJsonMember(p, end, '}', closed)) return false;
  }
  return true;
}

// A record is, for each piece: one byte (1 when plain), the PlainPiece when plain, the text's length
// and the text.
void recordPiece(std::vector<uint8_t>& record, std::string_view text, const PlainPiece* plain) {
  const uint32_t length = static_cast<uint32_t>(text.size());
  size_t at = record.size();
  // Without members, a five-byte text adds 1 + 4 + 5 = 10 bytes. Growing may move the storage, so
  // the write pointer is taken only afterwards.
  record.resize(at + 1 + (plain ? sizeof *plain : 0) + sizeof length + text.size());
  uint8_t* to = record.data() + at;
  *to++ = plain ? 1 : 0;
  if (plain) {
    std::memcpy(to, plain, sizeof *plain);
    to += sizeof *plain;
  }
  std::memcpy(to, &length, sizeof length);
  std::memcpy(to + sizeof length, text.data(), text.size());
}

bool nextPiece(const uint8_t*& at, const uint8_t* end, std::string_view& text, PlainPiece& plain,
               bool& isPlain) {
  if (at == end) return false;
  isPlain = *at++ == 1;
  if (isPlain) {
    // Copied out because nothing aligns the record's bytes for a PlainPiece; plain keeps its old
    // contents when the piece was not plain.
    std::memcpy(&plain, at, sizeof plain);
    at += sizeof plain;
  }
  uint32_t length;
  std::memcpy(&length, at, sizeof length);
  at += sizeof length;
  // A view into the record itself, valid only while those bytes stay in place.
  text = std::string_view(reinterpret_cast<const char*>(at), length);
  at += length;
  return true;
}

}  // namespace kr

/*
 * Splits text into valid UTF-8 sequences and stray bytes for three public functions that differ in
 * what they do with a stray byte. Each walks from the front and asks one shared helper for the
 * length at the current position; 0 means nothing valid starts there. On a 0, validUtf8 gives up,
 * while printable writes an escape and repairUtf8 a replacement character, and both step on one
 * byte.
 */
#include "platform/base/printable.h"

#include <cstdio>

namespace kr {
namespace {

// The length of the valid UTF-8 sequence starting at text[i], or 0 when it is not one.
size_t sequenceAt(std::string_view text, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) return 1;
  size_t n = 0;
  unsigned lo = 0x80, hi = 0xbf;  // the allowed range of the second byte
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    if (c == 0xe0) lo = 0xa0;  // overlong
    if (c == 0xed) hi = 0x9f;  // surrogates
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    if (c == 0xf0) lo = 0x90;  // overlong
    if (c == 0xf4) hi = 0x8f;  // above U+10FFFF
  } else {
    return 0;
  }
  // Must come before the reads below: a sequence cut off by the end of the text counts as invalid.
  if (i + n > text.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xbf) return 0;
  return n;
}

}  // namespace

bool validUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t n = sequenceAt(text, i);
    if (!n) return false;
    i += n;
  }
  return true;
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = sequenceAt(text, i);
    if (n > 1) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f || n == 0) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  return out;
}

std::string repairUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t n = sequenceAt(text, i);
    if (n) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      // One mark per stray byte: a three-byte character cut to its first two bytes gives two.
      out += "\xef\xbf\xbd";
      ++i;
    }
  }
  return out;
}

}  // namespace kr

// The plain JSON that generated text holds, read in one pass over its characters (inline: the
// readers of whole levels call these for every value): white space, the brackets and commas round
// members, strings of printable ASCII without escapes, and numbers -ddd or -ddd.ddd, no exponent, at
// most 18 digits for an integer, 15 for a decimal. Each number gets the double that the quick JSON
// reader's value for it gives as get<double>(), so reading it here or through a tree comes to the
// same bits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kr {

// Generated text holds little white space: most calls see a character above ' ' and stop at once.
// Always inlined, as a reader's own helper would be: the readers call these at every value.
[[gnu::always_inline]] inline void skipJsonSpace(const char*& p, const char* end) {
  while (p != end && static_cast<unsigned char>(*p) <= ' ' &&
         (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
    ++p;
}

// Just after an array's or object's opening bracket: whether it closes at once (then read).
[[gnu::always_inline]] inline bool jsonClosesAtOnce(const char*& p, const char* end, char close) {
  skipJsonSpace(p, end);
  if (p == end || *p != close) return false;
  ++p;
  return true;
}

// After a member of an array or object: a comma, and another member follows; or the closing
// bracket, and `closed`. Either is read; anything else fails the read.
[[gnu::always_inline]] inline bool afterJsonMember(const char*& p, const char* end, char close,
                                                   bool& closed) {
  skipJsonSpace(p, end);
  if (p == end || (*p != ',' && *p != close)) return false;
  closed = *p++ == close;
  return true;
}

// The string at `p` (its opening quote there), of printable ASCII without escapes, as it stands in
// the text; `p` ends past its closing quote. False for any other string, with `p` left anywhere.
[[gnu::always_inline]] inline bool plainJsonString(const char*& p, const char* end, std::string_view& out) {
  if (p == end || *p != '"') return false;
  const char* start = ++p;
  while (p != end && *p != '"') {
    auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c > 0x7e || c == '\\') return false;
    ++p;
  }
  if (p == end) return false;
  out = std::string_view(start, static_cast<size_t>(p - start));
  ++p;
  return true;
}

// Every power of ten up to 1e15 is exact in a double, as is an integer of up to 15 digits: their
// quotient is rounded once, to the nearest double, as from_chars rounds the decimal.
inline constexpr double kPowersOfTenExactInADouble[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Checked only, or with its value (`kValue`). False for any other number (which the quick reader may
// still take), with `p` left anywhere.
template <bool kValue>
bool plainJsonNumber(const char*& p, const char* end, double& out) {
  auto digit = [&] { return p != end && static_cast<unsigned>(*p - '0') <= 9; };
  bool negative = p != end && *p == '-';
  if (negative) ++p;
  const char* digits = p;
  uint64_t m = 0;
  if (!digit()) return false;
  if (*p == '0') {
    ++p;
  } else {
    for (; digit(); ++p)
      if constexpr (kValue) m = m * 10 + static_cast<uint64_t>(*p - '0');
  }
  auto exponent = [&] { return p != end && (*p == 'e' || *p == 'E'); };
  if (p == end || *p != '.') {
    if (exponent() || p - digits > 18) return false;
    // The integer's own type first, as the quick reader stores it, then a double as get<double>()
    // makes it (so "-0" is 0, not -0).
    if constexpr (kValue)
      out = negative ? static_cast<double>(-static_cast<int64_t>(m)) : static_cast<double>(m);
    return true;
  }
  ++p;
  const char* fraction = p;
  if (!digit()) return false;
  for (; digit(); ++p)
    if constexpr (kValue) m = m * 10 + static_cast<uint64_t>(*p - '0');
  if (exponent() || p - digits > 16) return false;  // 15 digits and the point
  if constexpr (kValue) {
    out = static_cast<double>(m) / kPowersOfTenExactInADouble[p - fraction];
    if (negative) out = -out;
  }
  return true;
}

inline bool readPlainJsonNumber(const char*& p, const char* end, double& out) {
  return plainJsonNumber<true>(p, end, out);
}

}  // namespace kr

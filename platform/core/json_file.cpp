#include "platform/core/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/regular_file.h"
#include "platform/core/load_error.h"
#include "platform/core/piece_text.h"
#include "platform/core/plain_json.h"

namespace kr {

using Json = nlohmann::ordered_json;

namespace {

// A decimal of at most 15 digits ("-833.5" without its sign: digits, '.', `fraction` digits up to
// `end`) as the nearest double. Both the digits as an integer and the power of ten are exact in a
// double, so one division rounds once, to exactly what from_chars gives.
bool plainDecimal(const char* digits, const char* fraction, const char* end, double& out) {
  if (end - digits > 16) return false;  // 15 digits and the point
  uint64_t m = 0;
  for (const char* d = digits; d != end; ++d)
    if (*d != '.') m = m * 10 + static_cast<uint64_t>(*d - '0');
  out = static_cast<double>(m) / kPowersOfTenExactInADouble[end - fraction];
  return true;
}

// JSON's number grammar; an integer is unsigned unless negative, as nlohmann reads it.
bool readNumber(const char*& p, const char* stop, Json& out) {
  const char* start = p;
  bool negative = p != stop && *p == '-';
  if (negative) ++p;
  auto digit = [&] { return p != stop && *p >= '0' && *p <= '9'; };
  if (!digit()) return false;
  if (*p == '0') {
    ++p;
  } else {
    while (digit()) ++p;
  }
  bool integer = true, exponent = false;
  const char* fraction = p;
  if (p != stop && *p == '.') {
    integer = false;
    ++p;
    fraction = p;
    if (!digit()) return false;
    while (digit()) ++p;
  }
  if (p != stop && (*p == 'e' || *p == 'E')) {
    integer = false;
    exponent = true;
    ++p;
    if (p != stop && (*p == '+' || *p == '-')) ++p;
    if (!digit()) return false;
    while (digit()) ++p;
  }
  if (integer) {
    const char* digits = negative ? start + 1 : start;
    if (p - digits > 18) return false;  // may not fit: nlohmann decides
    uint64_t v = 0;
    for (const char* d = digits; d != p; ++d) v = v * 10 + static_cast<uint64_t>(*d - '0');
    if (negative)
      out = -static_cast<int64_t>(v);
    else
      out = v;
    return true;
  }
  double v = 0;
  if (!exponent && plainDecimal(negative ? start + 1 : start, fraction, p, v)) {
    out = negative ? -v : v;
    return true;
  }
#ifdef __cpp_lib_to_chars
  auto [end, error] = std::from_chars(start, p, v);
  if (error != std::errc() || end != p || !std::isfinite(v)) return false;
#else
  // A standard library without from_chars for floating point (the browser build's): strtod on a
  // copy of the token; the program never changes the C locale, so the decimal point is '.'.
  std::string token(start, p);
  char* end = nullptr;
  errno = 0;
  v = std::strtod(token.c_str(), &end);
  if (errno == ERANGE || end != token.c_str() + token.size() || !std::isfinite(v)) return false;
#endif
  out = v;
  return true;
}

// A reader for the JSON our own files hold, several times faster than nlohmann's parser: it sizes
// every array and object once, reads numbers with std::from_chars and skips the lexer's token
// buffer. It builds exactly the value nlohmann's parser would (the same types, numbers, key order),
// and leaves to that parser everything it does not handle itself, errors included, so that a fault
// is still reported in nlohmann's words: a \u escape, a repeated key, a number out of range.
class QuickReader {
 public:
  // `sceneFile`: the pieces of meshes are checked but left as text (see readSceneJsonQuickly).
  QuickReader(const char* begin, const char* end, bool sceneFile = false)
      : p_(begin),
        end_(end),
        sceneFile_(sceneFile),
        items_(kMaxJsonDepth),
        keys_(kMaxJsonDepth),
        members_(kMaxJsonDepth),
        plainKeys_(sceneFile ? kMaxJsonDepth : 0) {}

  // The whole text as one value.
  bool read(Json& out) {
    if (!readOne(out)) return false;
    return p_ == end_;
  }

  // One value and the white space round it; the reader stops after them.
  bool readOne(Json& out) {
    std::vector<Json> root;
    skipSpace();
    if (!value(root, 0, sceneFile_ ? Role::SceneRoot : Role::Plain)) return false;
    skipSpace();
    out = std::move(root.front());
    return true;
  }
  const char* position() const { return p_; }

 private:
  // Where a value stands in a scene file, as far as leaving mesh pieces unbuilt needs to know:
  // {"objects": [object, ...]}, an object's "children" are objects again, an object's "mesh" holds
  // "pieces". Everything else is Plain, and so is everything outside a scene file.
  enum class Role { Plain, SceneRoot, ObjectList, SceneObject, Mesh, Pieces };

  static Role memberRole(Role object, const std::string& key) {
    switch (object) {
      case Role::SceneRoot:
        return key == "objects" ? Role::ObjectList : Role::Plain;
      case Role::SceneObject:
        return key == "mesh" ? Role::Mesh : key == "children" ? Role::ObjectList : Role::Plain;
      case Role::Mesh:
        return key == "pieces" ? Role::Pieces : Role::Plain;
      default:
        return Role::Plain;
    }
  }

  void skipSpace() { skipJsonSpace(p_, end_); }

  bool literal(std::string_view word) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
      return false;
    p_ += word.size();
    return true;
  }

  // Always inlined: out of line, in readers that recurse, a load costs 0.6% more.
  [[gnu::always_inline]] bool closesAtOnce(char close) { return jsonClosesAtOnce(p_, end_, close); }
  [[gnu::always_inline]] bool afterMember(char close, bool& closed) {
    return afterJsonMember(p_, end_, close, closed);
  }

  // Reads one value and constructs it at the end of `into`: in place, so that no value is built,
  // assigned and destroyed on its way (each of those calls costs a few dozen instructions, and a
  // level holds tens of thousands of values).
  bool value(std::vector<Json>& into, size_t depth, Role role = Role::Plain) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return object(into, depth, role);
      case '[':
        if (role == Role::Pieces) return piecesText(into, depth);
        return array(into, depth, role);
      case '"': {
        std::string s;
        if (!string(s)) return false;
        into.emplace_back(std::move(s));
        return true;
      }
      case 't':
        if (!literal("true")) return false;
        into.emplace_back(true);
        return true;
      case 'f':
        if (!literal("false")) return false;
        into.emplace_back(false);
        return true;
      case 'n':
        if (!literal("null")) return false;
        into.emplace_back(nullptr);
        return true;
      default: {
        Json n;
        if (!readNumber(p_, end_, n)) return false;
        into.push_back(std::move(n));
        return true;
      }
    }
  }

  // A mesh's pieces, most of a level's text, as the array array() would read (the same verdict),
  // kept as a record (platform/core/piece_text.h) in a binary value, which JSON text never yields:
  // each piece's text, and its members when it is plain. Nothing is built.
  bool piecesText(std::vector<Json>& into, size_t depth) {
    if (depth >= kMaxJsonDepth) return false;
    ++p_;  // [
    std::vector<uint8_t> record;
    for (bool closed = closesAtOnce(']'); !closed;) {
      skipSpace();
      const char* start = p_;
      // A plain piece nests two deeper (the piece, its arrays), where the limit must still allow it.
      PlainPiece plain;
      const bool isPlain = depth + 2 < kMaxJsonDepth && scanPlainPiece(p_, end_, plain);
      if (!isPlain) {
        p_ = start;
        if (!skipPlain(depth + 1)) return false;
      }
      recordPiece(record, std::string_view(start, static_cast<size_t>(p_ - start)),
                  isPlain ? &plain : nullptr);
      if (!afterMember(']', closed)) return false;
    }
    into.emplace_back(Json::binary(std::move(record)));
    return true;
  }

  // Checks one value as value() would read it, and builds nothing. It takes only the plain JSON that
  // tools write (strings of printable ASCII without escapes, the numbers readPlainJsonNumber takes),
  // all of which value() takes too; anything else fails the whole read, and the text is read again
  // as parseJsonText reads it.
  bool skipPlain(size_t depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': {
        if (depth >= kMaxJsonDepth) return false;
        ++p_;
        std::vector<std::string_view>& keys = plainKeys_[depth];
        keys.clear();
        for (bool closed = closesAtOnce('}'); !closed;) {
          skipSpace();
          std::string_view key;
          if (!plainString(key)) return false;
          for (std::string_view k : keys)
            if (k == key) return false;  // a repeated key: nlohmann's to read
          keys.push_back(key);
          skipSpace();
          if (p_ == end_ || *p_ != ':') return false;
          ++p_;
          skipSpace();
          if (!skipPlain(depth + 1) || !afterMember('}', closed)) return false;
        }
        return true;
      }
      case '[': {
        if (depth >= kMaxJsonDepth) return false;
        ++p_;
        for (bool closed = closesAtOnce(']'); !closed;) {
          skipSpace();
          if (!skipPlain(depth + 1) || !afterMember(']', closed)) return false;
        }
        return true;
      }
      case '"': {
        std::string_view s;
        return plainString(s);
      }
      case 't':
        return literal("true");
      case 'f':
        return literal("false");
      case 'n':
        return literal("null");
      default: {
        double unused;
        return plainJsonNumber<false>(p_, end_, unused);
      }
    }
  }

  bool plainString(std::string_view& out) { return plainJsonString(p_, end_, out); }

  // Arrays and objects gather their members in scratch lists, one per depth and reused from one
  // container to the next, then move them into a container of the exact size. The lists for
  // every depth exist from the start: a reference to one stays valid while deeper values are read.
  bool array(std::vector<Json>& into, size_t depth, Role role) {
    const Role itemRole = role == Role::ObjectList ? Role::SceneObject : Role::Plain;
    if (depth >= kMaxJsonDepth) return false;
    ++p_;  // [
    std::vector<Json>& items = items_[depth];
    items.clear();
    for (bool closed = closesAtOnce(']'); !closed;) {
      skipSpace();
      if (!value(items, depth + 1, itemRole) || !afterMember(']', closed)) return false;
    }
    // Json::value_t::array, not Json::array(), which goes through an initializer list.
    auto& a = into.emplace_back(Json::value_t::array).get_ref<Json::array_t&>();
    a.reserve(items.size());
    for (Json& i : items) a.push_back(std::move(i));
    items.clear();
    return true;
  }

  bool object(std::vector<Json>& into, size_t depth, Role role) {
    if (depth >= kMaxJsonDepth) return false;
    ++p_;  // {
    std::vector<std::string>& keys = keys_[depth];
    std::vector<Json>& members = members_[depth];
    keys.clear();
    members.clear();
    for (bool closed = closesAtOnce('}'); !closed;) {
      skipSpace();
      std::string& key = keys.emplace_back();
      if (p_ == end_ || *p_ != '"' || !string(key)) return false;
      for (size_t k = 0; k + 1 < keys.size(); ++k)
        if (keys[k] == key) return false;  // a repeated key: nlohmann keeps the first place, the last value
      skipSpace();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      skipSpace();
      if (!value(members, depth + 1, memberRole(role, key)) || !afterMember('}', closed)) return false;
    }
    auto& o = into.emplace_back(Json::value_t::object).get_ref<Json::object_t&>();
    o.reserve(members.size());
    for (size_t k = 0; k < members.size(); ++k) o.emplace_back(std::move(keys[k]), std::move(members[k]));
    keys.clear();
    members.clear();
    return true;
  }

  // Plain characters, UTF-8 checked as nlohmann checks it, and the one-letter escapes.
  bool string(std::string& out) {
    ++p_;  // "
    const char* start = p_;
    for (;;) {
      // The run of characters that need no care.
      while (p_ != end_) {
        auto c = static_cast<unsigned char>(*p_);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
        ++p_;
      }
      out.append(start, p_);
      if (p_ == end_) return false;
      auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (end_ - p_ < 2) return false;
        char e = p_[1];
        char decoded = e == '"'    ? '"'
                       : e == '\\' ? '\\'
                       : e == '/'  ? '/'
                       : e == 'b'  ? '\b'
                       : e == 'f'  ? '\f'
                       : e == 'n'  ? '\n'
                       : e == 'r'  ? '\r'
                       : e == 't'  ? '\t'
                                   : 0;
        if (decoded == 0) return false;  // \u and anything else
        out.push_back(decoded);
        p_ += 2;
      } else {
        size_t n = utf8Length(p_, end_);
        if (n == 0) return false;
        out.append(p_, n);
        p_ += n;
      }
      start = p_;
    }
  }

  // The length of the well-formed UTF-8 sequence at `p` (RFC 3629), or 0.
  static size_t utf8Length(const char* p, const char* end) {
    auto b = [&](size_t i) { return static_cast<unsigned char>(p[i]); };
    auto in = [](unsigned char c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; };
    size_t left = static_cast<size_t>(end - p);
    unsigned char c = b(0);
    if (in(c, 0xC2, 0xDF)) return left >= 2 && in(b(1), 0x80, 0xBF) ? 2 : 0;
    if (in(c, 0xE0, 0xEF)) {
      unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
      return left >= 3 && in(b(1), lo, hi) && in(b(2), 0x80, 0xBF) ? 3 : 0;
    }
    if (in(c, 0xF0, 0xF4)) {
      unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
      return left >= 4 && in(b(1), lo, hi) && in(b(2), 0x80, 0xBF) && in(b(3), 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
  }

  const char* p_;
  const char* end_;
  bool sceneFile_;
  std::vector<std::vector<Json>> items_;                  // an array's items, by depth
  std::vector<std::vector<std::string>> keys_;            // an object's keys, by depth
  std::vector<std::vector<Json>> members_;                // and its values
  std::vector<std::vector<std::string_view>> plainKeys_;  // an object's keys in skipPlain, by depth
};

}  // namespace

bool readTextFile(const std::string& path, std::string& out, std::string& why) {
  return readRegularFile(path, kMaxJsonFileBytes, out, why);
}

bool nestingWithin(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

nlohmann::ordered_json parseJsonText(const std::string& text, const std::string& file) {
  // The quick reader takes only values nested at most kMaxJsonDepth deep (so it recurses no
  // deeper); whatever it leaves is checked here first.
  Json quick;
  if (readJsonQuickly(text, quick)) return quick;
  // The parser itself is iterative, but copying, merging and printing a value recurse: a value
  // nested thousands deep must never get that far.
  if (!nestingWithin(text))
    throw LoadError(file, "", "JSON nested at most " + std::to_string(kMaxJsonDepth) + " levels deep");
  try {
    return nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number too large for any type
    throw LoadError(file, "", std::string("valid JSON (") + e.what() + ")");
  }
}

namespace {

// Runs a read; an exception from nlohmann on the way means the text is left to its parser.
template <class Read>
bool leftToParserOnThrow(Read read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    return false;  // nlohmann's parser will say what is wrong
  }
}

}  // namespace

bool readJsonQuickly(std::string_view text, nlohmann::ordered_json& out) {
  return leftToParserOnThrow([&] { return QuickReader(text.data(), text.data() + text.size()).read(out); });
}

bool readSceneJsonQuickly(std::string_view text, nlohmann::ordered_json& out) {
  return leftToParserOnThrow(
      [&] { return QuickReader(text.data(), text.data() + text.size(), true).read(out); });
}

bool readJsonValueQuickly(const char*& p, const char* end, nlohmann::ordered_json& out) {
  return leftToParserOnThrow([&] {
    QuickReader reader(p, end);
    if (!reader.readOne(out)) return false;
    p = reader.position();
    return true;
  });
}

bool readJsonNumber(const char*& p, const char* end, nlohmann::ordered_json& out) {
  return readNumber(p, end, out);
}

nlohmann::ordered_json parseSceneJsonText(const std::string& text, const std::string& file) {
  Json quick;
  if (readSceneJsonQuickly(text, quick)) return quick;
  return parseJsonText(text, file);
}

void releaseJson(nlohmann::ordered_json& value) {
  // Emptied children cost their container's clear() nothing more than freeing them. A number or a
  // string needs no emptying: the clear() frees it, once.
  if (value.is_array()) {
    auto& items = value.get_ref<Json::array_t&>();
    for (Json& item : items)
      if (item.is_structured()) releaseJson(item);
    items.clear();
  } else if (value.is_object()) {
    auto& members = value.get_ref<Json::object_t&>();
    for (auto& member : members)
      if (member.second.is_structured()) releaseJson(member.second);
    members.clear();
  }
  value = nullptr;
}

nlohmann::ordered_json parseJsonFile(const std::string& file, const std::string& what) {
  std::string text, why;
  if (!readTextFile(file, text, why)) throw LoadError(file, "", what + "; the path " + why);
  try {
    return parseJsonText(text, file);
  } catch (const std::bad_alloc&) {
    throw LoadError(file, "", what + "; the file is too large to load into memory");
  }
}

}  // namespace kr

#include "platform/core/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/regular_file.h"
#include "platform/core/load_error.h"

namespace kr {

using Json = nlohmann::ordered_json;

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

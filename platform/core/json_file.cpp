#include "platform/core/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/load_error.h"

namespace kr {

bool readTextFile(const std::string& path, std::string& out, std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
    ::close(fd);
    return false;
  }
  out.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::string("cannot be read: ") + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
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

nlohmann::ordered_json parseJsonFile(const std::string& file, const std::string& what) {
  std::string text, why;
  if (!readTextFile(file, text, why)) throw LoadError(file, "", what + "; the path " + why);
  return parseJsonText(text, file);
}

}  // namespace kr

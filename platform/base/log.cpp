#include "platform/base/log.h"

#include <cstdio>

#include "platform/base/printable.h"

namespace kr {

void DebugLog::write(const std::string& text) {
  // Paths, keys and names inside a message come from outside: escaped, a message stays one line.
  std::string line = printable(text);
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
  recent_.push_back(std::move(line));
  // The harness drains this at every `state`; bound it so a long windowed session stays small.
  if (recent_.size() > 1000) recent_.erase(recent_.begin(), recent_.begin() + 500);
}

void DebugLog::warn(const std::string& line) {
  bool echo = echo_;
  echo_ = true;
  write(line);
  echo_ = echo;
}

std::vector<std::string> DebugLog::takeRecent() {
  std::vector<std::string> out;
  out.swap(recent_);
  return out;
}

}  // namespace kr

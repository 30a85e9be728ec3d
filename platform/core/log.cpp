#include "platform/core/log.h"

#include <cstdio>

namespace kr {

void DebugLog::write(const std::string& line) {
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
  recent_.push_back(line);
  // The harness drains this at every `state`; bound it so a long windowed session stays small.
  if (recent_.size() > 1000) recent_.erase(recent_.begin(), recent_.begin() + 500);
}

std::vector<std::string> DebugLog::takeRecent() {
  std::vector<std::string> out;
  out.swap(recent_);
  return out;
}

}  // namespace kr

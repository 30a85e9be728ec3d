// The debug log: one line per message, kept for the harness and echoed to standard error.
#pragma once
#include <string>
#include <vector>

namespace kr {

class DebugLog {
 public:
  // Adds a line; echoes it to stderr unless quiet (tests keep their output clean).
  void write(const std::string& line);
  // Adds a line that reaches standard error in every mode (a problem with the player's files).
  void warn(const std::string& line);
  // Lines written since the last call, oldest first.
  std::vector<std::string> takeRecent();
  void setEcho(bool echo) { echo_ = echo; }

 private:
  std::vector<std::string> recent_;
  bool echo_ = true;
};

}  // namespace kr

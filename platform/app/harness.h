// The automation harness: drives a session with one command a line (frames, presses, taps, the
// joystick, store writes, state dumps, screenshots). Tests, tools and the autopilot all speak it.
#pragma once
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kr {

class Session;

// Exit statuses of a harness run.
enum HarnessStatus { kDone = 0, kBadCommand = 2, kNoSuchHandler = 3, kTimedOut = 4 };

class Harness {
 public:
  Harness(Session& session, std::ostream& out, std::ostream& err) : session_(session), out_(out), err_(err) {}

  // Runs one line. Returns a status when the run must stop (quit, or an error already reported).
  std::optional<int> execute(const std::string& line, int lineNumber = 0);
  // Runs every line of a script; the status of the run.
  int run(std::istream& script);

  // The `state` line as JSON (also used in-process by tests).
  nlohmann::ordered_json state();
  nlohmann::ordered_json objects(const std::string& tag);

 private:
  std::optional<int> fail(int status, const std::string& what);
  bool runFrames(long count);
  Session& session_;
  std::ostream& out_;
  std::ostream& err_;
  int line_ = 0;
};

}  // namespace kr

// The automation harness: drives a session with one command a line (frames, presses, taps, the
// joystick, store writes, state dumps, screenshots). Tests, tools and the autopilot all speak it.
#pragma once
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

class Session;

// Exit statuses of a harness run.
enum HarnessStatus { kDone = 0, kBadCommand = 2, kNoSuchHandler = 3, kTimedOut = 4 };

class Harness {
 public:
  // The most frames one `frames` or `until-scene` may run: over 46 hours of game time.
  static constexpr long kMaxFrames = 10'000'000;

  Harness(Session& session, std::ostream& out, std::ostream& err) : session_(session), out_(out), err_(err) {}

  // Runs one line. Returns a status when the run must stop (quit, or an error already reported).
  std::optional<int> execute(const std::string& line, int lineNumber = 0);
  // Runs every line of a script; the status of the run.
  int run(std::istream& script);
  // The same for a script read whole (a file's text).
  int runText(std::string_view script);

  // The `state` line as JSON (also used in-process by tests).
  nlohmann::ordered_json state();
  nlohmann::ordered_json objects(const std::string& tag);

  // One command of the table: its words, and the raw line for commands that take the rest of it
  // (the line outlives its call).
  struct Call {
    std::vector<std::string> words;  // words[0] is the command
    std::string_view line;
    const std::string& operator[](size_t i) const { return words[i]; }
    size_t arguments() const { return words.size() - 1; }
    std::string restAfter(int n) const;  // the line after the first n words, trimmed
  };
  struct Command {
    std::string_view name;  // told from a word by its length first, then its letters
    const char* usage;
    size_t minArguments, maxArguments;
    std::optional<int> (Harness::*run)(const Call&);
  };
  // Every command, with its usage line.
  static const std::vector<Command>& commands();

 private:
  std::optional<int> dispatch(const Call& call);
  std::optional<int> runLine(const std::string& line, int number);
  std::optional<int> fail(int status, const std::string& what);
  bool runFrames(long count);
  std::optional<int> afterFrames(bool ok);
  void reportQuit();

  std::optional<int> frames(const Call& c);
  std::optional<int> dt(const Call& c);
  std::optional<int> press(const Call& c);
  std::optional<int> pointer(const Call& c);
  std::optional<int> joystick(const Call& c);
  std::optional<int> key(const Call& c);
  std::optional<int> pad(const Call& c);
  std::optional<int> invoke(const Call& c);
  std::optional<int> untilScene(const Call& c);
  std::optional<int> load(const Call& c);
  std::optional<int> set(const Call& c);
  std::optional<int> prefInt(const Call& c);
  std::optional<int> prefString(const Call& c);
  std::optional<int> placeOrPush(const Call& c);
  std::optional<int> listObjects(const Call& c);
  std::optional<int> ads(const Call& c);
  std::optional<int> printState(const Call& c);
  std::optional<int> screenshot(const Call& c);
  std::optional<int> draw(const Call& c);    // harness_draw.cpp
  std::optional<int> window(const Call& c);  // harness_window.cpp
  std::optional<int> quit(const Call& c);

  Session& session_;
  std::ostream& out_;
  std::ostream& err_;
  int line_ = 0;
  std::vector<std::string> keptWords_;  // the last line's words: their list is reused
};

}  // namespace kr

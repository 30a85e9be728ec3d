// Fuzzes the harness command parser: each input is a script run against a fresh headless session.
// Commands that would run for long (many frames, long waits) or draw (screenshots) are left out, so
// that one input stays quick; everything else runs as the harness runs it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "game/game.h"
#include "platform/app/harness.h"
#include "platform/app/session.h"
#include "tests/temp_folder.h"

namespace {

// True for a line worth running inside a fuzz iteration; `frames` counts what it would run.
bool quick(const std::string& line, long& frames) {
  std::istringstream in(line);
  std::string command, argument, seconds;
  in >> command >> argument >> seconds;
  if (command == "screenshot") return false;
  if (command == "frames") {
    long n = std::strtol(argument.c_str(), nullptr, 10);
    if (n > 120) return false;
    frames += n > 0 ? n : 0;
  }
  if (command == "until-scene") {
    if (seconds.empty() || std::strtod(seconds.c_str(), nullptr) > 1) return false;
    frames += 60;
  }
  if (command == "dt") return false;  // a long frame delta makes every frame a slow one
  return frames <= 600;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = kr::test::makeTempFolder("fuzz-harness");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  kr::Options options;
  options.headless = true;
  options.prefsFile = folder + "/prefs.db";
  std::string error;
  auto session = kr::Session::open(options, kr::game::install, error, /*echoLog=*/false);
  if (!session) __builtin_trap();
  std::ostringstream out, err;
  kr::Harness harness(*session, out, err);
  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  long frames = 0;
  for (int n = 1; std::getline(script, line) && n <= 200; ++n) {
    if (!quick(line, frames)) continue;
    if (harness.execute(line, n)) break;
    if (session->engine().quitRequested()) break;
  }
  // Every error the harness reported is one line.
  std::string errors = err.str();
  size_t lines = 0;
  for (char c : errors) lines += c == '\n';
  if (!errors.empty() && (errors.back() != '\n' || lines != 1)) __builtin_trap();
  return 0;
}

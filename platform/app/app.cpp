#include "platform/app/app.h"

#include <cstdio>
#include <iostream>

#include "platform/app/harness.h"
#include "platform/app/session.h"
#include "platform/base/printable.h"
#include "platform/base/regular_file.h"

namespace kr {

int runApp(int argc, char** argv, const GameInstaller& game) {
  std::string error;
  auto options = parseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "kickroll: %s\n%s\n", printable(error).c_str(), kUsage);
    return kBadCommand;
  }
  if (options->help) {
    std::printf("%s\n\n%s", kUsage, kHelp);
    return 0;
  }
  if (options->version) {
    std::printf("kickroll %s\n", KICKROLL_VERSION);
    return 0;
  }
  bool windowFailed = false;
  auto session = Session::open(*options, game, error, /*echoLog=*/!options->headless, &windowFailed);
  if (!session) {
    std::fprintf(stderr, "kickroll: %s\n", printable(error).c_str());
    return windowFailed ? 1 : kBadCommand;
  }
  // A script without --headless runs in the game's real window: its `draw` frames are presented
  // there (the other commands run frames as the harness always does).
  if (!options->headless && options->scriptFile.empty()) return session->runWindow();

  Harness harness(*session, std::cout, std::cerr);
  if (options->scriptFile.empty()) return harness.run(std::cin);
  std::string text, why;
  if (!readRegularFile(options->scriptFile, kMaxScriptFileBytes, text, why)) {
    std::fprintf(stderr, "kickroll: the script \"%s\" %s\n", printable(options->scriptFile).c_str(),
                 why.c_str());
    return kBadCommand;
  }
  return harness.runText(text);
}

}  // namespace kr

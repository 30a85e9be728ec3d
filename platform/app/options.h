// Command-line options shared by the window and the headless harness.
#pragma once
#include <optional>
#include <string>

namespace kr {

struct Options {
  bool headless = false;
  std::string prefsFile;  // empty: prefs.db in the SDL save folder
  std::string firstScene = "Menu";
  std::string settingsFile;  // empty: assets/settings.json
  std::string scriptFile;    // headless: commands from this file, else standard input
  std::string assetsFolder;  // empty: assets beside the binary, else the source tree's
  int width = 540;           // window (or screenshot) size in pixels
  int height = 960;
  bool sizeGiven = false;  // --size: the window keeps it rather than fitting the display
  bool help = false;       // --help: print kHelp and stop
  bool version = false;    // --version: print the version and stop
};

// Parses argv; on a bad option returns nothing and sets `error` to one line.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
extern const char* const kUsage;
extern const char* const kHelp;  // the usage and a line on each option

}  // namespace kr

/*
 * Turns the command line into an Options in one pass from left to right, and holds the usage and
 * help texts. Flags set a bool, while options with a value take the next argument through a shared
 * lambda that moves the loop's index. The first bad argument ends the parse with `error` set. Help
 * and version are only recorded here, so a bad option after them still fails the parse.
 */
#include "platform/app/options.h"

#include <cstdlib>

namespace kr {

const char* const kUsage =
    "usage: kickroll [--headless] [--script FILE] [--prefs FILE] [--scene NAME] [--settings FILE] "
    "[--assets FOLDER] [--size WIDTHxHEIGHT] [--help] [--version]";

const char* const kHelp =
    "Kickroll: kick the ball, steer it down the course, reach the finish line.\n"
    "\n"
    "  --prefs FILE       the save file (default: prefs.db in the game's save folder)\n"
    "  --scene NAME       the first scene (default: Menu)\n"
    "  --settings FILE    the designer's settings (default: the game's settings.json)\n"
    "  --assets FOLDER    the game's data (default: the installed data, else the source tree's)\n"
    "  --size WxH         the window's size in pixels (default: fitted to the display, or\n"
    "                     as it was left; headless: 540x960)\n"
    "  --headless         run the automation harness: commands from standard input or --script\n"
    "  --script FILE      the harness's commands, one a line\n"
    "  --help             print this and exit\n"
    "  --version          print the version and exit\n";

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Steps `i` onto the value, so the loop's own increment then passes both. The value is taken
    // as it stands: "--prefs --headless" names a file "--headless" and sets no flag.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--prefs") {
      if (!value(o.prefsFile)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.firstScene)) return std::nullopt;
    } else if (a == "--settings") {
      if (!value(o.settingsFile)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assetsFolder)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.scriptFile)) return std::nullopt;
    } else if (a == "--size") {
      std::string s;
      if (!value(s)) return std::nullopt;
      int w = 0, h = 0;
      char x = 0;
      // All three fields must be read before they are compared: "540x960" gives 540, 'x' and 960,
      // while "540" stops at one. The 'x' must be lower case, and both limits are themselves
      // accepted.
      if (std::sscanf(s.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 16 || h < 16 || w > 8192 ||
          h > 8192) {
        error = "option --size takes WIDTHxHEIGHT in pixels (16 to 8192), not \"" + s + "\"";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
      o.sizeGiven = true;
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace kr

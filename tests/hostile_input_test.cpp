// Hostile files and scripts against the game binary: each row is one input (files in a scratch
// folder, options, a harness script) and the one line it must produce, with the exit status.
// Nothing here may crash, hang, run away with memory or report a failure as success.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/temp_folder.h"

namespace kr::test {
namespace {

namespace fs = std::filesystem;

// nested(3, "x") gives [[[x]]]. The brackets always balance, so with no inner text the result is
// valid JSON and its depth is the one thing left to refuse.
std::string nested(size_t depth, const std::string& inner = "") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

// A chain of objects, each the only child of the one before.
std::string childChain(size_t depth) {
  // Every link closes with the same "]}", so the closers can be gathered in the same loop as the
  // openers and put after the innermost object. childChain(2) is a Link holding a Link holding
  // End. Each link adds two JSON levels, its object and its children array, so 5,000 links are
  // some 10,000 levels deep.
  std::string open, close;
  for (size_t i = 0; i < depth; ++i) {
    open += R"({"name": "Link", "children": [)";
    close += "]}";
  }
  return R"({"objects": [)" + open + R"({"name": "End"})" + close + "]}";
}

// Prefabs P0..P7 each include the next ten times: 10^8 objects from a few hundred bytes.
std::vector<std::pair<std::string, std::string>> prefabBomb() {
  std::vector<std::pair<std::string, std::string>> files;
  // P7 names P8, the plain leaf written after the loop, so each include resolves to a file and the
  // number of objects is the only thing wrong.
  for (int k = 0; k < 8; ++k) {
    std::string list;
    for (int i = 0; i < 10; ++i)
      list += std::string(i ? ", " : "") + R"({"prefab": "P)" + std::to_string(k + 1) + "\"}";
    files.push_back({"assets/prefabs/P" + std::to_string(k) + ".json", R"({"objects": [)" + list + "]}"});
  }
  files.push_back({"assets/prefabs/P8.json", R"({"objects": [{"name": "Leaf"}]})"});
  // The scene itself names P0 just once; all the growth comes from following the includes.
  files.push_back({"assets/scenes/Bad.json", R"({"objects": [{"prefab": "P0"}]})"});
  return files;
}

// A one-scene assets folder whose scene is `scene`.
std::vector<std::pair<std::string, std::string>> sceneFiles(const std::string& scene) {
  // Only the scene is given here. The test adds the build list and the settings from kOneScene
  // when a row's options name T/assets.
  return {{"assets/scenes/Bad.json", scene}};
}

// The widget under test is the second object, which is why the expected lines point at
// /objects/1/ui. The first object carries the SceneFader behaviour that the onClick handlers of
// some rows name. `ui` is pasted in as raw JSON and must be a complete object.
std::string button(const std::string& ui) {
  return R"({"objects": [{"name": "SceneFader", "ui": {"type": "image", "rect": [0, 0, 1080, 1920]},
             "behaviours": {"SceneFader": {"img": "SceneFader"}}},
            {"name": "B", "ui": )" +
         ui + "}]}";
}

// File texts that stand for special files: a FIFO with no writer, and a sparse file of 2 GB.
const std::string kFifo = "<a FIFO>";
// Both texts are markers, never file contents: the test compares a file's whole text with them and
// makes the special file instead of writing the text.
const std::string kTwoGigabytes = "<2 GB>";

// A scene of one object whose mesh has `n` pieces.
std::string meshOfPieces(size_t n) {
  // meshOfPieces(3) lists {},{},{}: empty pieces keep the text small while the count grows. The
  // row that uses it asks for 200,001, one more than the limit its expected line quotes.
  std::string pieces;
  for (size_t i = 0; i < n; ++i) pieces += i ? ",{}" : "{}";
  return R"({"objects": [{"name": "M", "mesh": {"pieces": [)" + pieces + "]}}]}";
}

// One row of the table, filled by position, so the order of the fields is the order of the values
// in each row. In options, script, line and env the test replaces "T/" with the path of the
// scratch folder; the texts in `files` are written as they stand.
struct Hostile {
  // Shown when a check fails, and also turned into the name of the row's test, so it has to differ
  // from the other rows in its letters and digits.
  const char* what;
  std::vector<std::pair<std::string, std::string>>
      files;            // path in the scratch folder -> text; "/" ends a folder
  // Pasted into a shell command without quoting, so a value with a space or a newline brings its
  // own quotes. Options that contain "T/assets" also make the test add the files of kOneScene.
  std::string options;  // T is the scratch folder
  // May hold any bytes, NUL included; a literal with a NUL inside needs an explicit length, or the
  // string would end there.
  std::string script;   // the harness's standard input
  // The rows use 2 where the input is refused and 0 where the game reports the trouble, or copes
  // with it, and carries on.
  int status;
  // When true, standard error must be empty, while standard output may hold other text around the
  // expected part.
  bool onStdout;     // the line is on standard output (else standard error, which then holds only it)
  std::string line;  // a part of the one line it must produce (T is the scratch folder)
  std::string env = "";
};

// The assets folder of the scene rows: a build list of one scene ("Bad") and empty settings.
const std::vector<std::pair<std::string, std::string>> kOneScene = {
    {"assets/scenes/build-list.json", R"(["Bad"])"}, {"assets/settings.json", "{}"}};
// Bad is the only entry of the build list in kOneScene, so it is build index 0, and the row with
// an index past the list expects "a build index from 0 to 0".
const std::string kAssets = "--assets T/assets --scene Bad";
const std::string kPressAfterAdvert =
    "pref-int coins 40\nads ready true\nload ShopScene\nframes 20\npress PlusCoins.Plus\nframes 2\n"
    "press BackToMenu.Back\nframes 60\nstate\n";

// The table is built on the first call and lives until the program ends. The suite's range, the
// test names and the test body all reach a row by its index here, so they have to share this one
// table.
const std::vector<Hostile>& hostileInputs() {
  static const std::vector<Hostile> rows = {
      // Bounded loading.
      {"settings nested 200,000 deep",
       {{"s.json", R"({"adverts": )" + nested(200000) + "}"}},
       "--settings T/s.json",
       "",
       2,
       false,
       "T/s.json: at /: JSON nested at most 64 levels deep"},
      {"a scene nested 200,000 deep", sceneFiles(R"({"objects": [], "environment": )" + nested(200000) + "}"),
       kAssets, "", 2, false, "T/assets/scenes/Bad.json: at /: JSON nested at most 64 levels deep"},
      {"a harness value nested 100,000 deep",
       {},
       "",
       "set PlayerCollision.aux " + nested(100000) + "\n",
       2,
       false,
       "line 1: set takes a JSON value: the value of set: at /: JSON nested at most 64 levels deep"},
      {"an invoke argument nested 100,000 deep",
       {},
       "",
       "invoke MainMenu.PlayGame " + nested(100000) + "\n",
       2,
       false,
       "line 1: the argument of invoke: at /: JSON nested at most 64 levels deep"},
      {"5,000 nested children", sceneFiles(childChain(5000)), kAssets, "", 2, false,
       "Bad.json: at /: JSON nested at most 64 levels deep"},
      {"prefabs that include each other ten times over, eight deep", prefabBomb(), kAssets, "", 2, false,
       "T/assets/scenes/Bad.json: at /: at most 20000 objects, prefabs included"},
      {"a prefab that is a folder",
       {{"assets/prefabs/Rig.json/", ""}, {"assets/scenes/Bad.json", R"({"objects": [{"prefab": "Rig"}]})"}},
       kAssets,
       "",
       2,
       false,
       "T/assets/prefabs/Rig.json: at /: a readable prefab file (included at /objects/0 of"},
      // A shared model: a missing or broken file is one line naming that file, and the scene's
      // place that named it.
      {"a model that is not there", sceneFiles(R"({"objects": [{"name": "A", "mesh": {"model": "Ghost"}}]})"),
       kAssets, "", 2, false,
       "T/assets/models/Ghost.json: at /: a readable model file (named at /objects/0/mesh/model of "
       "T/assets/scenes/Bad.json); the path cannot be read"},
      {"a model that is not JSON",
       {{"assets/models/M.json", R"({"pieces": [{"shape": "cube"},]})"},
        {"assets/scenes/Bad.json", R"({"objects": [{"name": "A", "mesh": {"model": "M"}}]})"}},
       kAssets,
       "",
       2,
       false,
       "T/assets/models/M.json: at /: valid JSON"},
      {"a model with a bad piece",
       {{"assets/models/M.json", R"({"pieces": [{"shape": "cube"}, {"part": "leg", "size": [1, 2]}]})"},
        {"assets/scenes/Bad.json", R"({"objects": [{"name": "A", "mesh": {"model": "M"}}]})"}},
       kAssets,
       "",
       2,
       false,
       "T/assets/models/M.json: at /pieces/1/size: an array of three numbers"},
      {"a model named with a path",
       sceneFiles(R"({"objects": [{"name": "A", "mesh": {"model": "../scenes/Bad"}}]})"), kAssets, "", 2,
       false, "T/assets/scenes/Bad.json: at /objects/0/mesh/model: a model name of letters, digits"},
      {"--settings naming a folder",
       {{"d/", ""}},
       "--settings T/d",
       "",
       2,
       false,
       "T/d: at /: a readable settings file; the path is a folder, not a file"},
      {"a build list that is a folder",
       {{"assets/scenes/build-list.json/", ""}, {"assets/settings.json", "{}"}},
       "--assets T/assets",
       "",
       2,
       false,
       "build-list.json: at /: a readable build list; the path is a folder"},
      {"a scene file that is a folder",
       {{"assets/scenes/Bad.json/", ""}},
       kAssets,
       "",
       2,
       false,
       "build-list.json: at /0: a scene with a readable file"},
      // Only regular files, of sane size.
      {"settings that are a FIFO",
       {{"s.json", kFifo}},
       "--settings T/s.json",
       "",
       2,
       false,
       "T/s.json: at /: a readable settings file; the path is not a regular file (a FIFO)"},
      {"a build list that is a FIFO",
       {{"assets/scenes/build-list.json", kFifo}, {"assets/settings.json", "{}"}},
       "--assets T/assets",
       "",
       2,
       false,
       "build-list.json: at /: a readable build list; the path is not a regular file (a FIFO)"},
      {"a script that is a FIFO",
       {{"fifo", kFifo}},
       "--script T/fifo",
       "",
       2,
       false,
       "kickroll: the script \"T/fifo\" is not a regular file (a FIFO)"},
      {"a save that is a FIFO",
       {{"prefs.db", kFifo}},
       "",
       "pref-int coins 5\nstate\n",
       0,
       true,
       "prefs: cannot use T/prefs.db (it is not a regular file); running with memory only"},
      {"settings of 2 GB",
       {{"s.json", kTwoGigabytes}},
       "--settings T/s.json",
       "",
       2,
       false,
       "T/s.json: at /: a readable settings file; the path is 2147483648 bytes, over the 64 MB"},
      {"a scene file of 2 GB", sceneFiles(kTwoGigabytes), kAssets, "", 2, false,
       "Bad.json: at /: a readable scene file; the path is 2147483648 bytes, over the 64 MB"},
      {"a mesh of 200,001 pieces", sceneFiles(meshOfPieces(200001)), kAssets, "", 2, false,
       "Bad.json: at /: at most 200000 mesh pieces, prefabs included; "},
      // Text from the save that is not UTF-8.
      {"a stored text that is not UTF-8",
       {},
       "",
       "pref-string k \xff\xfe ok\nstate\n",
       0,
       true,
       "\"prefs\":{\"k\":\"\xef\xbf\xbd\xef\xbf\xbd ok\"}"},
      {"a key that is not UTF-8",
       {},
       "",
       "pref-int \xc3\x28 1\nstate\n",
       0,
       true,
       "\"prefs\":{\"\xef\xbf\xbd(\":1}"},
      // The harness tells the truth.
      {"load past the 32-bit range",
       {},
       "",
       "load 4294967309\n",
       2,
       false,
       "line 1: \"4294967309\" is not a scene of the build list"},
      {"an integer variable set past 64 bits unsigned",
       {},
       "",
       "set CountrySelect.levelReached 18446744073709551615\n",
       2,
       false,
       "line 1: \"CountrySelect.levelReached\" takes a 32-bit integer, not 18446744073709551615"},
      {"a vector variable set to infinity",
       {},
       "",
       "set CheckPoint.reachedPoint [1e39,0,0]\n",
       2,
       false,
       "line 1: \"CheckPoint.reachedPoint\" takes an array of three finite numbers"},
      {"frames past any sane count",
       {},
       "",
       "frames 99999999999999999999\n",
       2,
       false,
       "line 1: frames takes a count from 0 to 10000000, not \"99999999999999999999\""},
      {"frames just past the maximum",
       {},
       "",
       "frames 10000001\n",
       2,
       false,
       "frames takes a count from 0 to 10000000"},
      {"a tap at infinity",
       {},
       "",
       "tap inf 3\n",
       2,
       false,
       "line 1: tap takes canvas coordinates, not \"inf\""},
      {"a place at 1e39",
       {},
       "--scene Romania",
       "place Player 0 1e39 0\n",
       2,
       false,
       "line 1: place takes three numbers within a million, not \"1e39\""},
      {"press under a showing advert",
       {},
       "",
       kPressAfterAdvert,
       0,
       true,
       "\"scene\":{\"name\":\"ShopScene\""},
      {"tap under a showing advert",
       {},
       "",
       "pref-int coins 40\nads ready true\nload ShopScene\nframes 20\npress PlusCoins.Plus\nframes 2\ntap "
       "100 100\n"
       "frames 60\nstate\n",
       0,
       true,
       "\"scene\":{\"name\":\"ShopScene\""},
      {"a screenshot to a full disk",
       {},
       "",
       "screenshot /dev/full\n",
       2,
       false,
       "line 1: the screenshot could not be written to \"/dev/full\"",
       "SDL_VIDEODRIVER=offscreen"},
      {"a screenshot into a folder",
       {{"shots/", ""}},
       "",
       "screenshot T/shots\n",
       2,
       false,
       "could not be written to \"T/shots\"",
       "SDL_VIDEODRIVER=offscreen"},
      {"--script naming a folder",
       {{"d/", ""}},
       "--script T/d",
       "",
       2,
       false,
       "kickroll: the script \"T/d\" is a folder, not a file"},
      {"--script naming a file with a newline in its name",
       {},
       "--script 'T/no\nsuch'",
       "",
       2,
       false,
       "kickroll: the script \"T/no\\nsuch\" cannot be read: No such file or directory"},
      {"a NUL inside a number",
       {},
       "",
       std::string("pref-int coins 1\0x\nstate\n", 25),
       2,
       false,
       "line 1: the line holds a NUL byte"},
      {"a script line naming a scene with a terminal escape",
       {},
       "",
       "load Me\x1b[2Jnu\n",
       2,
       false,
       "line 1: \"Me\\x1b[2Jnu\" is not a scene of the build list"},
      {"the game quits in a frame",
       {},
       "",
       "press MainMenu.QuitGame\nframes 1\nstate\n",
       0,
       true,
       "{\"log\":[\"You quit the game\"]}"},
      // The save has one home.
      {"an unusable save folder",
       {{"home/", ""}},
       "",
       "quit\n",
       0,
       false,
       "cannot be used; the game saves to T/home/.kickroll/prefs.db instead.",
       "XDG_DATA_HOME=/dev/null HOME=T/home"},
      // Data checked at the edge.
      {"a build list with a scene twice",
       {{"assets/scenes/build-list.json", R"(["Bad", "Bad"])"},
        {"assets/scenes/Bad.json", R"({"objects": []})"},
        {"assets/settings.json", "{}"}},
       "--assets T/assets --scene Bad",
       "",
       2,
       false,
       "build-list.json: at /1: each scene once; \"Bad\" is listed twice"},
      {"a scene file left off the build list",
       {{"assets/scenes/Bad.json", R"({"objects": []})"},
        {"assets/scenes/Forgotten.json", R"({"objects": []})"}},
       kAssets,
       "",
       2,
       false,
       "build-list.json: at /: every scene file of T/assets/scenes listed; \"Forgotten\" is not"},
      {"a button argument naming no scene",
       sceneFiles(button(
           R"({"type": "button", "rect": [0, 0, 10, 10], "onClick": {"handler": "SceneFader.FadeTo", "argument": "Atlantis"}})")),
       kAssets, "", 2, false,
       "Bad.json: at /objects/1/ui/onClick/argument: the name of a scene in the build list"},
      {"a button build index past the list",
       sceneFiles(button(
           R"({"type": "button", "rect": [0, 0, 10, 10], "onClick": {"handler": "SceneFader.FadeToIndex", "argument": 4294967296}})")),
       kAssets, "", 2, false, "Bad.json: at /objects/1/ui/onClick/argument: a build index from 0 to 0"},
      {"a negative font size",
       sceneFiles(button(R"({"type": "label", "rect": [0, 0, 10, 10], "fontSize": -40})")), kAssets, "", 2,
       false, "Bad.json: at /objects/1/ui/fontSize: a font size from 1 to 500"},
      {"a rect of 1e20", sceneFiles(button(R"({"type": "image", "rect": [0, 0, 1e20, 10]})")), kAssets, "", 2,
       false, "Bad.json: at /objects/1/ui/rect/2: a canvas size from 0 to 10000"},
      {"a negative colour",
       sceneFiles(button(R"({"type": "image", "rect": [0, 0, 1, 1], "color": [-1, 0, 0]})")), kAssets, "", 2,
       false, "Bad.json: at /objects/1/ui/color/0: a colour component from 0 to 1"},
      {"a colour with a sign in a channel",
       sceneFiles(button(R"({"type": "image", "rect": [0, 0, 1, 1], "color": "#-1ffff"})")), kAssets, "", 2,
       false, "Bad.json: at /objects/1/ui/color: a colour \"#rrggbb\" or \"#rrggbbaa\""},
      {"a negative trail width", sceneFiles(R"({"objects": [{"name": "T", "trail": {"width": -2}}]})"),
       kAssets, "", 2, false, "Bad.json: at /objects/0/trail/width: a trail width from 0 to 100"},
      {"a float past the float range",
       sceneFiles(R"({"objects": [{"name": "T", "position": [0, 1e39, 0]}]})"), kAssets, "", 2, false,
       "Bad.json: at /objects/0/position/1: a finite number"},
      {"a sound clip with no file",
       sceneFiles(R"({"objects": [{"name": "P", "behaviours": {"PlayerCollision": {"horse": "unicorn"}}}]})"),
       kAssets, "", 2, false,
       "Bad.json: at /objects/0/behaviours/PlayerCollision/horse: the name of a sound clip; there is no"},
      {"an unknown key in the settings",
       {{"s.json", R"({"volume": 3, "adverts": {"loadDelay": 1}})"}},
       "--settings T/s.json",
       "quit\n",
       0,
       false,
       "T/s.json: at /volume: unknown setting, ignored"},
      {"a bad settings value",
       {{"s.json", R"({"adverts": {"loadDelay": -4}})"}},
       "--settings T/s.json",
       "quit\n",
       0,
       false,
       "T/s.json: at /adverts/loadDelay: seconds from 0 to 60, not -4; using 1.5"},
  };
  return rows;
}

// The search goes on after the inserted text, so a replacement that itself contains `from` is not
// expanded again: replaceAll("aa", "a", "aa") gives "aaaa" and stops. `from` must not be empty,
// since an empty text matches at every position and the loop would never end.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size()))
    s.replace(i, from.size(), to);
  return s;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string slurp(const std::string& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The parameter is the index of a row, so each row runs and is reported as a test of its own.
class HostileInputTest : public ::testing::TestWithParam<size_t> {};

// Lays out the row's files in a scratch folder, runs the game there through the shell with the
// script as its standard input, then checks the exit status and the two output streams, which were
// sent to separate files.
TEST_P(HostileInputTest, ProducesItsOneLine) {
  const Hostile& row = hostileInputs()[GetParam()];
  SCOPED_TRACE(row.what);
  const std::string t = makeTempFolder("hostile");
  // A copy, because the shared table is const and the files of kOneScene may be added to the list.
  std::vector<std::pair<std::string, std::string>> files = row.files;
  bool ownAssets = row.options.find("T/assets") != std::string::npos;
  // A file of kOneScene is added only if the row brings none of its own. The match is by prefix,
  // so a row that has "assets/scenes/build-list.json/", a folder with a trailing slash, also
  // counts as bringing its own, and no file is written over that folder.
  if (ownAssets)
    for (auto& f : kOneScene)
      if (std::none_of(files.begin(), files.end(), [&](auto& g) { return g.first.rfind(f.first, 0) == 0; }))
        files.push_back(f);
  for (auto& [path, text] : files) {
    fs::path p = fs::path(t) / path;
    // A path that ends in a slash asks for an empty folder, and its text is ignored.
    if (path.back() == '/') {
      fs::create_directories(p);
      continue;
    }
    // Opening a file for writing does not create the folders above it.
    fs::create_directories(p.parent_path());
    if (text == kFifo) {
      // Opening a FIFO to read normally waits for a writer, and none ever comes here, so a game
      // that simply opened it would hang instead of printing its line.
      ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << p;
    } else if (text == kTwoGigabytes) {
      // resize_file needs a file that exists, so one byte is written first. The rest is a hole
      // that takes next to no disk space where the file system supports sparse files.
      std::ofstream(p, std::ios::binary).put('[');
      // 2 << 30 is 2147483648, the byte count the expected lines quote. It does not fit a signed
      // 32-bit int, hence the wider type before the shift.
      fs::resize_file(p, uintmax_t(2) << 30);
    } else {
      std::ofstream(p, std::ios::binary) << text;
    }
  }
  // Written for every row, since the command always redirects from it; an empty script just means
  // end of input at once. Binary mode and std::string carry the NUL and the bytes that are not
  // UTF-8 through unchanged. The row with a NUL counts 25 bytes: 16 up to the digit, the NUL, the
  // x, a newline, "state" and a newline.
  std::ofstream(t + "/script", std::ios::binary) << replaceAll(row.script, "T/", t + "/");
  std::string env = replaceAll(row.env, "T/", t + "/");
  std::string options = replaceAll(row.options, "T/", t + "/");
  // Rows that set HOME are about where the save goes by default, so they get no --prefs. All
  // others keep their save in the scratch folder, away from the user's own, and the row that puts
  // a FIFO at prefs.db relies on this path. The search also matches XDG_DATA_HOME=.
  std::string prefs = row.env.find("HOME=") == std::string::npos ? " --prefs " + t + "/prefs.db" : "";
  // Leak detection is turned off because in an AddressSanitizer build its report would add lines
  // to standard error and change the exit status. The row's own variables follow as further
  // arguments of env, so they reach the game and not the test process.
  std::string cmd = "cd " + t + " && env ASAN_OPTIONS=detect_leaks=0 " + env + " " + KICKROLL_BINARY +
                    " --headless" + prefs + " " + options + " < " + t + "/script > " + t + "/out 2> " + t +
                    "/err";
  // system() returns a wait status and not the exit code, so it has to be taken apart with the
  // macros below.
  int raw = std::system(cmd.c_str());
  // This looks at the shell that system() started. A shell that outlives a crashed game exits with
  // 128 plus the signal number instead, for example 139 for signal 11; that passes here and fails
  // the status check below, as the rows expect only 0 or 2.
  ASSERT_TRUE(WIFEXITED(raw)) << "killed by a signal";
  std::string out = slurp(t + "/out"), err = slurp(t + "/err");
  std::string line = replaceAll(row.line, "T/", t + "/");
  EXPECT_EQ(WEXITSTATUS(raw), row.status) << err;
  if (row.onStdout) {
    // The state dump can be long, so a failure shows just its first 2,000 characters.
    EXPECT_NE(out.find(line), std::string::npos) << out.substr(0, 2000);
    // A correct state on standard output is not enough: any warning beside it fails the row.
    EXPECT_EQ(err, "") << "nothing on standard error";
  } else {
    EXPECT_NE(err.find(line), std::string::npos) << err;
    // Counting newlines catches a second message, a last line left unterminated, and a name from
    // the input printed with its raw newline. The script named "T/no\nsuch" must therefore appear
    // with the newline escaped.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "exactly one line: " << err;
  }
  // Failed EXPECT checks still get here, but a failed ASSERT returns earlier and leaves the folder
  // behind.
  fs::remove_all(t);
}

// The range leaves out its end, so the indices run from 0 to one less than the number of rows, and
// a new row becomes a test without any change here.
INSTANTIATE_TEST_SUITE_P(Table, HostileInputTest, ::testing::Range<size_t>(0, hostileInputs().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and wants each to be unique. "5,000 nested children" becomes
                           // 5_000_nested_children, so two rows that differ only in punctuation
                           // would clash.
                           std::string name;
                           // Each char is cast to unsigned char before isalnum, whose behaviour is
                           // undefined for negative values.
                           for (char c : std::string(hostileInputs()[info.param].what))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace kr::test

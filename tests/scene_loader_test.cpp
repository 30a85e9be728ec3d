// Scene files that are broken fail with one line naming the file, the JSON path and what was
// expected; the game binary exits with status 2 instead of crashing.
#include "platform/core/scene_loader.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/json_file.h"
#include "platform/core/load_error.h"
#include "platform/core/scene.h"
#include "tests/game_fixture.h"
#include "tests/shell.h"
#include "tests/temp_folder.h"

namespace kr::test {
namespace {

using SceneLoaderTest = GameTest;

struct BadScene {
  const char* what;
  const char* text;
  const char* path;      // the JSON path the message must name
  const char* expected;  // words of what was expected
};

const BadScene kBadScenes[] = {
    {"not JSON", "{\"objects\": [", "/", "valid JSON"},
    {"no object list", "{\"things\": []}", "/things", "one of the keys"},
    {"unknown behaviour", R"({"objects": [{"name": "A", "behaviours": {"Jetpack": {}}}]})",
     "/objects/0/behaviours/Jetpack", "\"Jetpack\" is unknown"},
    {"unknown field",
     R"({"objects": [{"name": "F", "ui": {"type": "image", "rect": [0,0,1,1]}, "behaviours": {"SceneFader": {"image": "F"}}}]})",
     "/objects/0/behaviours/SceneFader/image", "\"image\" is unknown"},
    {"missing object", R"({"objects": [{"name": "F", "behaviours": {"SceneFader": {"img": "Nobody"}}}]})",
     "/objects/0/behaviours/SceneFader/img", "there is no \"Nobody\""},
    {"object without the part", R"({"objects": [{"name": "F", "behaviours": {"SceneFader": {"img": "F"}}}]})",
     "/objects/0/behaviours/SceneFader/img", "has none"},
    {"wrong value type", R"({"objects": [{"name": "A", "position": [0, "up", 0]}]})", "/objects/0/position/1",
     "a number"},
    {"handler of an unknown type",
     R"({"objects": [{"name": "B", "ui": {"type": "button", "rect": [0,0,1,1], "onClick": "Jukebox.Play"}}]})",
     "/objects/0/ui/onClick", "\"Jukebox\" is unknown"},
    {"unknown handler",
     R"({"objects": [{"name": "B", "ui": {"type": "button", "rect": [0,0,1,1], "onClick": "SceneFader.Fly"}}]})",
     "/objects/0/ui/onClick", "\"Fly\" is unknown"},
    {"unknown prefab override",
     R"({"objects": [{"prefab": "Fader", "overrides": {"Ghost": {"active": false}}}]})",
     "/objects/0/overrides/Ghost", "prefab \"Fader\""},
    {"bad body", R"({"objects": [{"name": "A", "body": {"kind": "dynamic", "mass": 0}}]})",
     "/objects/0/body/mass", "a mass above 0"},
    {"unknown anchor", R"({"objects": [{"name": "A", "ui": {"type": "image", "rect": [0,0,1,1,"upward"]}}]})",
     "/objects/0/ui/rect/4", "an anchor"},
    {"rect too long", R"({"objects": [{"name": "A", "ui": {"type": "image", "rect": [0,0,1,1,"top",2]}}]})",
     "/objects/0/ui/rect", "with an optional anchor"},
};

TEST_F(SceneLoaderTest, BrokenFilesNameTheFileThePathAndWhatWasExpected) {
  for (const BadScene& bad : kBadScenes) {
    SCOPED_TRACE(bad.what);
    try {
      loadSceneText(engine(), bad.text, "broken.json", "Broken", 0);
      ADD_FAILURE() << "loaded without an error";
    } catch (const LoadError& e) {
      std::string line = e.what();
      EXPECT_EQ(line.rfind("broken.json: at " + std::string(bad.path) + ":", 0), 0u) << line;
      EXPECT_NE(line.find(bad.expected), std::string::npos) << line;
      EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
    }
  }
}

// A scene loaded from its text (each mesh's pieces read from the text) and from a tree of the same
// text (pieces as JSON values): the same pieces to the bit, or the same error.
struct TwoLoads {
  std::string pieces, error;
};
TwoLoads loadBothWays(Engine& engine, const std::string& text) {
  auto describe = [](const Scene& scene) {
    std::string out;
    for (auto& o : scene.objects())
      if (o->mesh)
        for (const SubMesh& p : o->mesh->pieces) {
          out += o->name() + ":" + std::to_string(static_cast<int>(p.mesh));
          const float* f[] = {&p.offset.x, &p.size.x, &p.rotation.x, &p.color.x};
          const int n[] = {3, 3, 4, 4};
          for (int k = 0; k < 4; ++k)
            for (int i = 0; i < n[k]; ++i) {
              uint32_t bits;
              std::memcpy(&bits, f[k] + i, sizeof bits);
              out += " " + std::to_string(bits);
            }
          out += "\n";
        }
    return out;
  };
  TwoLoads fromText, fromTree;
  try {
    fromText.pieces = describe(*loadSceneText(engine, text, "pieces.json", "Pieces", 0));
  } catch (const LoadError& e) {
    fromText.error = e.what();
  }
  try {
    nlohmann::ordered_json tree = parseJsonText(text, "pieces.json");
    fromTree.pieces = describe(*loadSceneJson(engine, tree, "pieces.json", "Pieces", 0));
  } catch (const LoadError& e) {
    fromTree.error = e.what();
  }
  EXPECT_EQ(fromText.error, fromTree.error);
  EXPECT_EQ(fromText.pieces, fromTree.pieces);
  return fromText;
}

TEST_F(SceneLoaderTest, MeshPiecesReadFromTheTextAsFromATree) {
  struct Case {
    const char* pieces;
    const char* error;  // words of the error, or null when the scene loads
  };
  const Case cases[] = {
      {R"({"shape": "cylinder", "offset": [25.39, -2.2, -833.5], "size": [0.25, 1.6, 0.25], "color": "#8aa05a"})",
       nullptr},
      {R"({"shape":"cube","rotation":[90,0,-0],"color":"#FFD23F80"}, {}, {"size": [-0.0, 0, 1]})", nullptr},
      {R"({"color": [0.5, 0.25, 1]}, {"offset": [1e1, 2, 3]})", nullptr},  // not plain: read as JSON
      {R"({"shape": "cube", "shine": true})", "/objects/0/mesh/pieces/0/shine: one of the keys"},
      {R"({}, {"shape": "pyramid"})", "/objects/0/mesh/pieces/1/shape: one of cube"},
      {R"({"shape": 3})", "/objects/0/mesh/pieces/0/shape: a string"},
      {R"({"offset": [1, 2]})", "/objects/0/mesh/pieces/0/offset: an array of three numbers"},
      {R"({"offset": [1, 2, 2000000]})", "/objects/0/mesh/pieces/0/offset/2: a coordinate"},
      {R"({"size": [1, 20000, 1]})", "/objects/0/mesh/pieces/0/size/1: a scale"},
      {R"({"rotation": [1, "x", 1]})", "/objects/0/mesh/pieces/0/rotation/1: a number"},
      {R"({"color": "#12345"})", "/objects/0/mesh/pieces/0/color: a colour"},
      {R"({"color": "#gg0000"})", "/objects/0/mesh/pieces/0/color: a colour"},
      {R"(7)", "/objects/0/mesh/pieces/0: an object"},
      {R"({"size": [1, 2, 3]} {"size": [1, 2, 3]})", "valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pieces);
    std::string text = std::string(R"({"objects": [{"name": "A", "mesh": {"pieces": [)") + c.pieces + "]}}]}";
    TwoLoads loaded = loadBothWays(engine(), text);
    if (c.error)
      EXPECT_NE(loaded.error.find(c.error), std::string::npos) << loaded.error;
    else
      EXPECT_EQ(loaded.error, "");
  }
  // A broken piece and a fault in an earlier object: the text is not JSON, and that is the error.
  TwoLoads broken = loadBothWays(
      engine(), R"({"objects": [{"name": ""}, {"name": "A", "mesh": {"pieces": [{"size": [1, 2,]}]}}]})");
  EXPECT_NE(broken.error.find("valid JSON"), std::string::npos) << broken.error;
}

TEST_F(SceneLoaderTest, EverySceneOfTheGameHasTheSamePiecesReadFromItsTextAsFromATree) {
  const BuildList& list = engine().buildList();
  int withPieces = 0;
  for (int i = 0; list.nameAt(i); ++i) {
    std::ifstream in(list.fileOf(*list.nameAt(i)));
    std::stringstream text;
    text << in.rdbuf();
    SCOPED_TRACE(*list.nameAt(i));
    TwoLoads loaded = loadBothWays(engine(), text.str());
    EXPECT_EQ(loaded.error, "");
    withPieces += !loaded.pieces.empty();
  }
  EXPECT_GT(withPieces, 18);
}

TEST_F(SceneLoaderTest, PrefabOverridesMergeByObjectName) {
  auto scene = loadSceneText(engine(), R"({"objects": [
      {"name": "Panel", "ui": {"type": "image", "rect": [100, 200, 500, 500]},
       "children": [{"name": "Caption", "ui": {"type": "label", "rect": [10, 20, 100, 50], "text": "hi"}}]},
      {"prefab": "Fader", "overrides": {"SceneFader": {"active": false}}}]})",
                             "ok.json", "Ok", 0);
  Object* caption = scene->find("Caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->ui->rect.x, 110);  // a child's rect is relative to its parent's
  EXPECT_EQ(caption->ui->rect.y, 220);
  ASSERT_NE(scene->find("SceneFader"), nullptr);
  EXPECT_FALSE(scene->find("SceneFader")->activeSelf());
  EXPECT_NE(scene->find("SceneFader")->find<Behaviour>(), nullptr);
}

// The binary itself, for its exit statuses.
int runKickroll(const std::string& args, const std::string& script, std::string* errors = nullptr) {
  std::string folder = makeTempFolder("bin");
  std::ofstream(folder + "/script.txt") << script;
  std::string cmd = std::string(KICKROLL_BINARY) + " --headless --prefs " + folder + "/prefs.db --script " +
                    folder + "/script.txt " + args + " 2>" + folder + "/err.txt >/dev/null";
  int status = std::system(cmd.c_str());
  if (errors) {
    std::ifstream in(folder + "/err.txt");
    errors->assign(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::remove_all(folder);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameBinary, ExitStatusesOfTheHarness) {
  struct Case {
    const char* script;
    const char* args;
    int status;
  } cases[] = {
      {"frames 2\nquit\n", "", 0},
      {"fly away\n", "", 2},
      {"frames many\n", "", 2},
      {"press MainMenu.Nothing\n", "", 3},
      {"invoke Leg.EnablePlayerMovement\n", "", 3},
      {"until-scene ShopScene 0.5\n", "", 4},
      {"quit\n", "--scene Atlantis", 2},
      {"quit\n", "--bogus", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.script) + c.args);
    std::string errors;
    EXPECT_EQ(runKickroll(c.args, c.script, &errors), c.status);
    if (c.status != 0) {
      EXPECT_FALSE(errors.empty());
    }
  }
}

TEST(GameBinary, ABrokenSettingsFileIsRefusedWithOneLine) {
  for (const char* text : {"{\"adverts\": 1e999}", "[1, 2", "\"just a string\""}) {
    SCOPED_TRACE(text);
    TempFolder folder("settings");
    std::string file = folder.file("settings.json");
    std::ofstream(file) << text;
    std::string errors;
    EXPECT_EQ(runKickroll("--settings " + file, "quit\n", &errors), 2);
    EXPECT_NE(errors.find(file), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  }
}

TEST(GameBinary, AWindowWithNoDisplaySaysSoInOneLine) {
  TempFolder folder("nodisplay");
  ShellOutcome run = shell(std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ") +
                           KICKROLL_BINARY + " --prefs " + folder.file("prefs.db"));
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.out.find("no display"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kr::test

namespace kr::test {
namespace {

// A headless run never loads SDL2 and the libraries it brings (displays, sound servers), nor
// fontconfig, epoxy and their own: only a picture does. The dynamic linker names every library it
// loads.
TEST(GameBinary, AHeadlessRunLoadsSdlAndFontsOnlyForAPicture) {
  TempFolder folder("sdl");
  const std::string base = folder.file("run");
  for (bool picture : {false, true}) {
    std::string script = base + ".txt";
    std::ofstream(script) << "frames 5\n" << (picture ? "screenshot " + base + ".png\n" : "") << "quit\n";
    ShellOutcome run = shell("env LD_DEBUG=files SDL_AUDIODRIVER=dummy " + std::string(KICKROLL_BINARY) +
                             " --headless --scene Romania --prefs " + base + ".db --script " + script);
    const std::string& out = run.out;
    ASSERT_EQ(run.status, 0) << out.substr(0, 2000);
    ASSERT_NE(out.find("libc.so.6"), std::string::npos) << "the linker's list is read";
    for (const char* library : {"libSDL2-2.0.so.0", "libfontconfig.so.1", "libepoxy.so.0"})
      EXPECT_EQ(out.find(library) != std::string::npos, picture)
          << library << (picture ? " with" : " without") << " a picture";
  }
}

}  // namespace
}  // namespace kr::test

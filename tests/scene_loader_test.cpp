// Scene files that are broken fail with one line naming the file, the JSON path and what was
// expected; the game binary exits with status 2 instead of crashing.
#include "platform/core/scene_loader.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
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

// One row of the table below. The path has to stand right after the file name at the start of the
// message, while the expected words may come anywhere in it.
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
    {"unknown body kind", R"({"objects": [{"name": "A", "body": {"kind": "floating"}}]})",
     "/objects/0/body/kind", "one of static, dynamic, kinematic"},
    {"unknown body shape", R"({"objects": [{"name": "A", "body": {"shape": "cube"}}]})",
     "/objects/0/body/shape", "one of box, sphere, capsule, mesh"},
    {"a mesh that moves", R"({"objects": [{"name": "A", "body": {"shape": "mesh", "kind": "kinematic"}}]})",
     "/objects/0/body/kind", "static for a mesh body"},
    {"a mesh without corners",
     R"({"objects": [{"name": "A", "body": {"shape": "mesh", "triangles": [0, 1, 2]}}]})",
     "/objects/0/body/corners", "a list of numbers"},
    {"a corner short of a number",
     R"({"objects": [{"name": "A", "body": {"shape": "mesh", "corners": [0, 0, 0, 1, 0], "triangles": []}}]})",
     "/objects/0/body/corners", "three numbers a corner"},
    {"a corner out of the world",
     R"({"objects": [{"name": "A", "body": {"shape": "mesh", "corners": [0, 0, 0, 1, 0, 2e9], "triangles": []}}]})",
     "/objects/0/body/corners/5", "a coordinate within a million units"},
    {"a negative corner index",
     R"({"objects": [{"name": "A", "body": {"shape": "mesh", "corners": [0,0,0, 1,0,0, 0,0,1], "triangles": [0, -1, 2]}}]})",
     "/objects/0/body/triangles/1", "a corner index"},
    {"a triangle past the corners",
     R"({"objects": [{"name": "A", "body": {"shape": "mesh", "corners": [0,0,0, 1,0,0, 0,0,1], "triangles": [0, 1, 3]}}]})",
     "/objects/0/body/triangles", "triangle 0 names corner 3 of 3"},
    {"a flat triangle",
     R"({"objects": [{"name": "A", "body": {"shape": "mesh", "corners": [0,0,0, 1,0,0, 2,0,0], "triangles": [0, 1, 2]}}]})",
     "/objects/0/body/triangles", "triangle 0 has no area"},
    {"unknown capsule axis", R"({"objects": [{"name": "A", "body": {"shape": "capsule", "axis": "w"}}]})",
     "/objects/0/body/axis", "one of x, y, z"},
    {"unknown alignment",
     R"({"objects": [{"name": "A", "ui": {"type": "label", "rect": [0,0,1,1], "align": 1}}]})",
     "/objects/0/ui/align", "one of left, centre, right"},
};

TEST_F(SceneLoaderTest, BrokenFilesNameTheFileThePathAndWhatWasExpected) {
  for (const BadScene& bad : kBadScenes) {
    SCOPED_TRACE(bad.what);
    try {
      loadSceneText(engine(), bad.text, "broken.json", "Broken", 0);
      // Loading has to throw, so getting here is the failure. It is recorded without leaving the
      // loop, and the remaining rows still run.
      ADD_FAILURE() << "loaded without an error";
    } catch (const LoadError& e) {
      std::string line = e.what();
      // A search that may start only at position 0 is a starts-with test. The colon after the path
      // matters: without it, an error at /objects/0/ui/rect/4 would also pass for one at
      // /objects/0/ui/rect.
      EXPECT_EQ(line.rfind("broken.json: at " + std::string(bad.path) + ":", 0), 0u) << line;
      EXPECT_NE(line.find(bad.expected), std::string::npos) << line;
      EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
    }
  }
}

// Each piece of each mesh of a scene, to the bit, with the name of its part.
std::string describePieces(const Scene& scene) {
  std::string out;
  for (auto& o : scene.objects())
    if (o->mesh) {
      out += o->name() + (o->mesh->visible ? " shown" : " pieces only") + "\n";
      for (const SubMesh& p : o->mesh->pieces) {
        out += " " + std::to_string(static_cast<int>(p.mesh));
        const float* f[] = {&p.offset.x, &p.size.x, &p.rotation.x, &p.color.x};
        const int n[] = {3, 3, 4, 4};
        for (int k = 0; k < 4; ++k)
          for (int i = 0; i < n[k]; ++i) {
            uint32_t bits;
            std::memcpy(&bits, f[k] + i, sizeof bits);
            out += " " + std::to_string(bits);
          }
        if (p.part >= 0) out += " " + o->mesh->partNames->at(static_cast<size_t>(p.part));
        out += "\n";
      }
    }
  return out;
}

// The scene's objects with every model they name written into them as their own pieces, the
// object's colours in the model's slots: what a level said before its models were shared.
// The number of objects that named a model.
int writeModelsInline(nlohmann::ordered_json& objects, const std::string& models) {
  int named = 0;
  for (auto& o : objects) {
    if (o.contains("children")) named += writeModelsInline(o["children"], models);
    if (!o.contains("mesh") || !o["mesh"].contains("model")) continue;
    auto& mesh = o["mesh"];
    auto model = parseJsonFile(models + "/" + mesh["model"].get<std::string>() + ".json", "a model");
    for (auto& piece : model["pieces"]) {
      if (piece.contains("slot") && mesh.contains("colors") && mesh["colors"].contains(piece["slot"]))
        piece["color"] = mesh["colors"][piece["slot"].get<std::string>()];
      piece.erase("slot");
    }
    mesh.erase("model");
    mesh.erase("colors");
    if (!mesh.contains("visible")) mesh["visible"] = false;
    mesh["pieces"] = model["pieces"];
    ++named;
  }
  return named;
}

TEST_F(SceneLoaderTest, EverySceneDrawsTheSamePiecesFromItsSharedModelsAsWithThemWrittenIn) {
  const BuildList& list = engine().buildList();
  const std::string models = engine().assetsFolder() + "/models";
  int levelsWithModels = 0;
  for (int i = 0; list.nameAt(i); ++i) {
    const std::string file = list.fileOf(*list.nameAt(i));
    SCOPED_TRACE(file);
    std::string shared = describePieces(*loadSceneFile(engine(), file, *list.nameAt(i), i));
    auto tree = parseJsonFile(file, "a scene");
    levelsWithModels += writeModelsInline(tree["objects"], models) > 100;
    EXPECT_EQ(describePieces(*loadSceneText(engine(), tree.dump(), file, *list.nameAt(i), i)), shared);
  }
  EXPECT_GE(levelsWithModels, 19);  // every level shares most of what it draws
}

TEST_F(SceneLoaderTest, BadPiecesAndModelsNameTheirPlace) {
  struct Case {
    const char* mesh;
    const char* error;  // words of the error, or null when the scene loads
  };
  const Case cases[] = {
      {R"({"pieces": [{"shape": "cylinder", "offset": [25.39, -2.2, -833.5], "size": [0.25, 1.6, 0.25],
           "color": "#8aa05a", "part": "trunk"}, {"part": "trunk"}, {}]})",
       nullptr},
      {R"({"pieces": [{"shape": "cube", "shine": true}]})",
       "/objects/0/mesh/pieces/0/shine: one of the keys"},
      {R"({"pieces": [{}, {"shape": "pyramid"}]})", "/objects/0/mesh/pieces/1/shape: one of cube"},
      {R"({"pieces": [{"shape": 3}]})", "/objects/0/mesh/pieces/0/shape: a string"},
      {R"({"pieces": [{"offset": [1, 2, 2000000]}]})", "/objects/0/mesh/pieces/0/offset/2: a coordinate"},
      {R"({"pieces": [{"rotation": [1, "x", 1]}]})", "/objects/0/mesh/pieces/0/rotation/1: a number"},
      {R"({"pieces": [{"color": "#gg0000"}]})", "/objects/0/mesh/pieces/0/color: a colour"},
      {R"({"pieces": [7]})", "/objects/0/mesh/pieces/0: an object"},
      {R"({"pieces": [{"part": ""}]})", "/objects/0/mesh/pieces/0/part: a part name of 1 to 40"},
      {R"({"pieces": [{"slot": "coat"}]})", "/objects/0/mesh/pieces/0/slot: one of the keys"},
      {R"({"model": "Sheep", "colors": {"coat": "#3a3a3a"}})", nullptr},
      {R"({"model": "Sheep", "colors": {"shirt": "#3a3a3a"}})",
       "/objects/0/mesh/colors/shirt: a colour slot of the model (coat)"},
      {R"({"model": "Lion", "colors": {"coat": "#3a3a3a"}})", "a colour slot of the model, which has none"},
      {R"({"model": "Sheep", "colors": {"coat": "brown"}})", "/objects/0/mesh/colors/coat: a colour"},
      {R"({"model": "Sheep", "pieces": []})", "/objects/0/mesh/pieces: either a model or pieces"},
      {R"({"colors": {"coat": "#3a3a3a"}})", "/objects/0/mesh/colors: colours only beside a model"},
      {R"({"model": 7})", "/objects/0/mesh/model: the name of a model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mesh);
    std::string error;
    try {
      loadSceneText(engine(), std::string(R"({"objects": [{"name": "A", "mesh": )") + c.mesh + "}]}",
                    "m.json", "M", 0);
    } catch (const LoadError& e) {
      error = e.what();
    }
    if (c.error)
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    else
      EXPECT_EQ(error, "");
  }
}

// What an animation finds by name: a sheep's four legs, each its own part, and the coat the object
// chose on every piece of that slot.
TEST_F(SceneLoaderTest, AModelsPartsAreFoundByNameAndItsSlotsTakeTheObjectsColours) {
  auto scene = loadSceneText(engine(), R"({"objects": [
      {"name": "Dolly", "mesh": {"model": "Sheep", "colors": {"coat": "#3a3a3a"}}},
      {"name": "Plain", "mesh": {"model": "Sheep"}}]})",
                             "m.json", "M", 0);
  const MeshPart& dolly = *scene->find("Dolly")->mesh;
  EXPECT_FALSE(dolly.visible);
  std::set<int> legs;
  for (const char* leg : {"legFrontLeft", "legFrontRight", "legBackLeft", "legBackRight"}) {
    int part = dolly.partIndex(leg);
    ASSERT_GE(part, 0) << leg;
    int pieces = 0;
    for (const SubMesh& p : dolly.pieces) pieces += p.part == part;
    EXPECT_EQ(pieces, 1) << leg;
    legs.insert(part);
  }
  EXPECT_EQ(legs.size(), 4u);
  EXPECT_EQ(dolly.partIndex("tail"), -1);
  // The body is in the coat's slot: dark on Dolly, the model's own colour on the other.
  EXPECT_NEAR(dolly.pieces[0].color.r, 0x3a / 255.0f, 1e-6);
  EXPECT_GT(scene->find("Plain")->mesh->pieces[0].color.r, 0.9f);
  EXPECT_EQ(dolly.partNames, scene->find("Plain")->mesh->partNames);  // one list for the model
}

TEST_F(SceneLoaderTest, PrefabOverridesMergeByObjectName) {
  auto scene = loadSceneText(engine(), R"({"objects": [
      {"name": "Panel", "ui": {"type": "image", "rect": [100, 200, 500, 500]},
       "children": [{"name": "Caption", "ui": {"type": "label", "rect": [10, 20, 100, 50], "text": "hi"}}]},
      {"prefab": "Fader", "overrides": {"SceneFader": {"active": false}}}]})",
                             "ok.json", "Ok", 0);
  Object* caption = scene->find("Caption");
  ASSERT_NE(caption, nullptr);
  // The panel starts at (100, 200) and the caption at (10, 20) inside it, which gives 110 and 220.
  EXPECT_EQ(caption->ui->rect.x, 110);  // a child's rect is relative to its parent's
  EXPECT_EQ(caption->ui->rect.y, 220);
  ASSERT_NE(scene->find("SceneFader"), nullptr);
  EXPECT_FALSE(scene->find("SceneFader")->activeSelf());
  // The override names just "active", so the prefab's behaviour must still be there; if it were
  // gone, the override would have replaced the object instead of merging into it.
  EXPECT_NE(scene->find("SceneFader")->find<Behaviour>(), nullptr);
}

// A body of triangles stands where its object stands, turned with it: a ball dropped on a ramp of
// two triangles, laid in a scene file a little above the ground and turned a quarter round, comes to
// rest on its surface and rolls down it the way the ramp falls in the world, not in its own frame.
TEST_F(SceneLoaderTest, AMeshBodyStandsWhereItsObjectStandsTurnedWithIt) {
  auto scene = loadSceneText(engine(), R"({"objects": [
      {"name": "Ramp", "position": [0, 2, 0], "rotation": [0, 90, 0],
       "body": {"shape": "mesh", "corners": [-5, 0, -5,  5, 0, -5,  -5, 1, 5,  5, 1, 5],
                "triangles": [0, 2, 1,  1, 2, 3]}},
      {"name": "Ball", "position": [0, 3.2, 0], "body": {"kind": "dynamic", "shape": "sphere", "radius": 0.5}}]})",
                             "ramp.json", "Ramp", 0);
  Object* ball = scene->find("Ball");
  ASSERT_NE(ball, nullptr);
  for (int i = 0; i < 25; ++i) engine().physics().step(0.02f);
  const glm::vec3 at = ball->body->position();
  // In its own frame the ramp rises 1 in 10 along z; turned a quarter round about y it rises along x.
  // Its surface lies at y = 2.5 + 0.1 x there, and the ball's centre half a unit (and a hair) above.
  EXPECT_NEAR(at.y, 2.5f + 0.1f * at.x + 0.5025f, 0.01f) << "on the surface";
  EXPECT_LT(ball->body->velocity().x, -0.1f) << "rolling down the way the ramp falls in the world";
  EXPECT_NEAR(ball->body->velocity().z, 0.0f, 0.05f);
}

// The binary itself, for its exit statuses.
int runKickroll(const std::string& args, const std::string& script, std::string* errors = nullptr) {
  std::string folder = makeTempFolder("bin");
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the game opens it.
  std::ofstream(folder + "/script.txt") << script;
  // The extra arguments are pasted in unquoted and the shell splits them: "--scene Atlantis"
  // arrives as two arguments. Standard error goes to a file for the caller, standard output is
  // dropped.
  std::string cmd = std::string(KICKROLL_BINARY) + " --headless --prefs " + folder + "/prefs.db --script " +
                    folder + "/script.txt " + args + " 2>" + folder + "/err.txt >/dev/null";
  int status = std::system(cmd.c_str());
  if (errors) {
    std::ifstream in(folder + "/err.txt");
    errors->assign(std::istreambuf_iterator<char>(in), {});
  }
  // The errors have to be read before this, as their file goes with the folder. The preferences go
  // too, so no run sees those of the one before.
  std::filesystem::remove_all(folder);
  // std::system returns a wait status, not the exit status itself, so it has to be unpacked; -1
  // stands for a command that did not exit normally.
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
      {"window 5\n", "", 2},  // a headless run has no window of its own to run
      {"window 0\n", "", 2},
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
  // One number too large for a double, one array left open, and one text that is valid JSON but
  // not an object.
  for (const char* text : {"{\"adverts\": 1e999}", "[1, 2", "\"just a string\""}) {
    SCOPED_TRACE(text);
    TempFolder folder("settings");
    std::string file = folder.file("settings.json");
    std::ofstream(file) << text;
    std::string errors;
    EXPECT_EQ(runKickroll("--settings " + file, "quit\n", &errors), 2);
    EXPECT_NE(errors.find(file), std::string::npos) << errors;
    // The newline that ends the message is counted as well, so 1 means a single finished line.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  }
}

TEST(GameBinary, AWindowWithNoDisplaySaysSoInOneLine) {
  TempFolder folder("nodisplay");
  // There is no --headless here, so the game tries to open a window, and the variables that would
  // lead it to an X11 or Wayland display are removed.
  ShellOutcome run = shell(std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ") +
                           KICKROLL_BINARY + " --prefs " + folder.file("prefs.db"));
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.out.find("no display"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kr::test

namespace kr::test {
namespace {

// A build that opens its libraries late never loads SDL2 in a headless run, nor the libraries it
// brings (displays, sound servers), nor fontconfig, epoxy and their own: only a picture does. A
// linked build has them all from the start. The dynamic linker names every library it loads.
TEST(GameBinary, AHeadlessRunLoadsSdlAndFontsOnlyForAPictureWhenOpenedLate) {
  const bool linked = !KICKROLL_LIBRARIES_OPENED_LATE;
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
      EXPECT_EQ(out.find(library) != std::string::npos, picture || linked)
          << library << (picture ? " with" : " without") << " a picture" << (linked ? ", linked" : "");
  }
}

}  // namespace
}  // namespace kr::test

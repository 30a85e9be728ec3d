// Fuzzes the scene loader with prefabs: the input is a scene file, optionally followed by a line
// "#prefab" and the text of a prefab named "Fuzzed" that the scene may include (it may include
// itself, or the game's own prefabs). A load either builds the scene or throws one LoadError, and a
// load from a tree of the same text (meshes holding their pieces as JSON values, not as text) ends the
// same way: the same error, or a scene.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/game.h"
#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/json_file.h"
#include "platform/core/load_error.h"
#include "platform/core/scene.h"
#include "platform/core/scene_loader.h"
#include "platform/prefs/memory_store.h"
#include "tests/temp_folder.h"

namespace {

struct World {
  World() {
    log.setEcho(false);
    assets = kr::test::makeTempFolder("fuzz-assets");
    std::filesystem::copy(std::string(KICKROLL_SOURCE_ASSETS) + "/prefabs", assets + "/prefabs");
    kr::EngineServices services{log, prefs, *audio, assets, KICKROLL_GENERATED_ASSETS, nullptr};
    engine = std::make_unique<kr::Engine>(
        std::move(services), kr::BuildList::load(std::string(KICKROLL_SOURCE_ASSETS) + "/scenes"));
    kr::game::install(*engine);
  }
  ~World() { std::filesystem::remove_all(assets); }
  kr::DebugLog log;
  kr::MemoryPreferenceStore prefs;
  std::unique_ptr<kr::AudioDevice> audio = kr::makeSilentAudio();
  std::string assets;
  std::unique_ptr<kr::Engine> engine;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string scene = input, prefab;
  if (size_t at = input.find("\n#prefab\n"); at != std::string::npos) {
    scene = input.substr(0, at);
    prefab = input.substr(at + 9);
  }
  std::string prefabFile = world.assets + "/prefabs/Fuzzed.json";
  std::ofstream(prefabFile, std::ios::binary | std::ios::trunc) << prefab;
  std::string fromText = "loaded", fromTree = "loaded";
  try {
    auto loaded = kr::loadSceneText(*world.engine, scene, "fuzz.json", "Fuzz", 0);
  } catch (const kr::LoadError& e) {
    fromText = e.what();
    if (fromText.find('\n') != std::string::npos) __builtin_trap();  // an error is always one line
  }
  try {
    nlohmann::ordered_json tree = kr::parseJsonText(scene, "fuzz.json");
    auto loaded = kr::loadSceneJson(*world.engine, tree, "fuzz.json", "Fuzz", 0);
  } catch (const kr::LoadError& e) {
    fromTree = e.what();
  }
  if (fromText != fromTree) __builtin_trap();
  world.log.takeRecent();
  return 0;
}

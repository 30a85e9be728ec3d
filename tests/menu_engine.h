// A game engine in-process without a session, for tests that must see what the harness cannot: the
// audio device's volume and mute, the back key, and screens the game does not ship (small panels
// that hold one button each). It runs on an in-memory store, with the game's scenes plus any extra
// scene files a test writes, and (a fresh engine) the cross-scene state at its launch values.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "game/game.h"
#include "game/model/cross_scene_state.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/prefs/memory_store.h"
#include "platform/ui/pointer_router.h"
#include "tests/temp_folder.h"

namespace kr::test {

// Plays nothing; remembers the volumes, mute, music track and hold it was last given.
class RecordingAudio : public AudioDevice {
 public:
  ClipId load(const std::string&) override { return 0; }
  void play(ClipId, float) override {}
  void setMasterVolume(float v) override { volume = v; }
  void setMusicVolume(float v) override { musicVolume = v; }
  void setEffectsVolume(float v) override { effectsVolume = v; }
  void setMuted(bool m) override { muted = m; }
  void playMusic(const std::string& path) override { musicPath = path; }
  void holdMusic(bool held) override { musicHeld = held; }
  void pauseAll() override {}
  void resumeAll() override {}
  float volume = -1;  // never set
  float musicVolume = -1, effectsVolume = -1;
  bool muted = false;
  std::string musicPath;
  bool musicHeld = false;
};

class MenuEngineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  // Builds the engine with the game's scenes and `extra` scene files (name to JSON text), and
  // loads `first`.
  void open(const std::string& first, const std::map<std::string, std::string>& extra = {}) {
    folder_ = makeTempFolder("menus");
    std::string assets = KICKROLL_SOURCE_ASSETS;
    BuildList shipped = BuildList::load(assets + "/scenes");
    std::vector<std::string> names = shipped.names();
    for (const std::string& name : names)
      std::filesystem::copy_file(shipped.fileOf(name), folder_ + "/" + name + ".json");
    for (const auto& [name, text] : extra) {
      std::ofstream(folder_ + "/" + name + ".json") << text;
      names.push_back(name);
    }
    log_.setEcho(false);
    EngineServices services{log_, prefs_, audio_, assets, KICKROLL_GENERATED_ASSETS};
    engine_ = std::make_unique<Engine>(std::move(services), BuildList(folder_, names));
    game::install(*engine_);
    engine_->loadNow(first);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(host_, 1.0f / 60.0f);
  }
  void press(const std::string& handler) {
    ASSERT_TRUE(PointerRouter::press(*engine_->scene(), handler)) << "no button bound to " << handler;
  }
  // Calls a handler the way the scene's animations and behaviours do ("LevelComplete.LoadNextLevel").
  void invoke(const std::string& handler) {
    auto dot = handler.find('.');
    const BehaviourType* type = engine_->types().find(handler.substr(0, dot));
    ASSERT_NE(type, nullptr) << handler;
    const HandlerInfo* h = type->handler(handler.substr(dot + 1));
    ASSERT_NE(h, nullptr) << handler;
    for (auto& o : engine_->scene()->objects())
      for (auto& b : o->behaviours)
        if (b->typeName() == type->name) return h->call(*b, nlohmann::ordered_json());
    FAIL() << "no " << type->name << " in the scene";
  }
  // Runs frames until a scene is loaded (a fade takes 16), the same one again too; the scene then
  // loaded, before its objects are activated.
  std::string sceneAfterFade() {
    for (int i = 0; i < 40; ++i) {
      frames(1);
      if (!engine_->scene()->activated) break;  // loaded at the end of this frame
    }
    return engine_->activeSceneName();
  }
  game::CrossSceneState& vars() { return game::state(*engine_); }
  Object& object(const std::string& name) {
    Object* o = engine_->scene()->find(name);
    EXPECT_NE(o, nullptr) << "no object " << name;
    return *o;
  }

  DebugLog log_;
  MemoryPreferenceStore prefs_;
  RecordingAudio audio_;
  std::unique_ptr<Engine> engine_;
  std::string folder_;

 private:
  struct NoHost : FrameHost {
    void pollEvents(Engine&) override {}
    void render(Engine&) override {}
  } host_;
};

}  // namespace kr::test

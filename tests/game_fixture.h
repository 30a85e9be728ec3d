// A running game in-process for scenario tests: a headless session on a fresh store file (a fresh
// engine, so the cross-scene state is at its launch values), and the harness to drive it.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "game/game.h"
#include "game/model/cross_scene_state.h"
#include "platform/app/harness.h"
#include "platform/app/session.h"
#include "tests/temp_folder.h"

namespace kr::test {

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { start("Menu"); }
  void TearDown() override {
    harness_.reset();
    session_.reset();
    std::filesystem::remove_all(folder_);
  }

  // Opens a fresh session at `scene` on a new store (the old store is kept unless `freshStore`).
  void start(const std::string& scene, bool freshStore = true) {
    harness_.reset();
    session_.reset();
    if (freshStore) {
      if (!folder_.empty()) std::filesystem::remove_all(folder_);
      folder_ = makeTempFolder("test");
    }
    Options o;
    o.headless = true;
    o.firstScene = scene;
    o.prefsFile = folder_ + "/prefs.db";
    o.width = width_;
    o.height = height_;
    std::string error;
    session_ = Session::open(o, game::install, error, /*echoLog=*/false);
    ASSERT_TRUE(session_) << error;
    harness_ = std::make_unique<Harness>(*session_, out_, err_);
  }

  // Runs harness lines; fails the test on any error status.
  void run(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
      auto status = harness_->execute(line, ++n);
      ASSERT_FALSE(status && *status != 0)
          << "\"" << line << "\" stopped with " << *status << ": " << err_.str();
    }
  }
  // Runs one line and returns its status (0 when it went on).
  int status(const std::string& line) {
    auto s = harness_->execute(line, 1);
    return s ? *s : 0;
  }

  Engine& engine() { return session_->engine(); }
  game::CrossSceneState& vars() { return game::state(engine()); }
  Object& object(const std::string& name) {
    Object* o = engine().scene()->find(name);
    EXPECT_NE(o, nullptr) << "no object " << name;
    return *o;
  }
  nlohmann::ordered_json state() { return harness_->state(); }
  std::string sceneName() { return engine().activeSceneName(); }
  float faderAlpha() { return object("SceneFader").uiAs<Image>()->color.a; }

  int width_ = 540, height_ = 960;  // the screen in pixels, for the next start()
  std::string folder_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<Harness> harness_;
  std::ostringstream out_, err_;
};

}  // namespace kr::test

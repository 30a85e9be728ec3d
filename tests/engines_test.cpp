// Two games side by side in one process: each engine has its own behaviour types, its own named
// variables and its own cross-scene state, so what one player does never reaches the other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "game/game.h"
#include "game/model/cross_scene_state.h"
#include "platform/app/harness.h"
#include "platform/app/session.h"
#include "platform/core/type_registry.h"
#include "platform/core/variables.h"
#include "tests/temp_folder.h"

namespace kr::test {
namespace {

struct Game {
  explicit Game(const std::string& folder) {
    Options o;
    o.headless = true;
    o.prefsFile = folder + "/prefs.db";
    std::string error;
    session = Session::open(o, game::install, error, /*echoLog=*/false);
    EXPECT_TRUE(session) << error;
    harness = std::make_unique<Harness>(*session, out, err);
  }
  void run(const std::string& line) {
    auto status = harness->execute(line, 1);
    ASSERT_FALSE(status && *status != 0) << line << ": " << err.str();
  }
  game::CrossSceneState& vars() { return game::state(session->engine()); }
  std::unique_ptr<Session> session;
  std::ostringstream out, err;
  std::unique_ptr<Harness> harness;
};

// A behaviour only one of the two engines knows.
class OnlyHere : public Behaviour {
 public:
  static void describe(TypeBuilder<OnlyHere>&) {}
};

}  // namespace

TEST(TwoEngines, ShareNoStateNoVariableNamesAndNoTypes) {
  std::string folder = makeTempFolder("engines");
  std::filesystem::create_directory(folder + "/a");
  std::filesystem::create_directory(folder + "/b");
  {
    Game a(folder + "/a"), b(folder + "/b");
    a.run("frames 20");
    b.run("frames 20");
    a.run("press MainMenu.PlayGame");
    a.run("until-scene CountrySelect 2");
    a.run("set PlayerCollision.aux false");
    a.run("set RewardedAdsScript.scene \"ShopScene\"");
    b.run("frames 20");

    EXPECT_EQ(a.session->engine().activeSceneName(), "CountrySelect");
    EXPECT_EQ(b.session->engine().activeSceneName(), "Menu");
    EXPECT_EQ(a.vars().RewardedAdsScript.buttonCounter, 1);
    EXPECT_EQ(b.vars().RewardedAdsScript.buttonCounter, 0) << "the other player pressed nothing";
    EXPECT_FALSE(a.vars().PlayerCollision.aux);
    EXPECT_TRUE(b.vars().PlayerCollision.aux);
    EXPECT_EQ(b.vars().RewardedAdsScript.scene, std::nullopt);
    // The harness's names read each engine's own variables.
    EXPECT_EQ(a.session->engine().variables().all()["RewardedAdsScript.scene"], "ShopScene");
    EXPECT_EQ(b.session->engine().variables().all()["RewardedAdsScript.scene"], nullptr);

    a.session->engine().types().add<OnlyHere>("OnlyHere");
    EXPECT_NE(a.session->engine().types().find("OnlyHere"), nullptr);
    EXPECT_EQ(b.session->engine().types().find("OnlyHere"), nullptr);
    EXPECT_NE(b.session->engine().types().find("MainMenu"), nullptr) << "each engine has the game's types";
  }
  std::filesystem::remove_all(folder);
}

}  // namespace kr::test

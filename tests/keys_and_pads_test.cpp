// Playing with no pointer: the harness's `key` and `pad` build the events the window gets from SDL,
// and the game is driven through them on the main menu, in a level, on the pause panel and on every
// screen's first focus.
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

class KeysAndPads : public GameTest {
 protected:
  // The focused button's object, or "" when nothing is focused.
  std::string focus() {
    auto f = state()["focus"];
    return f.is_null() ? "" : f["object"].get<std::string>();
  }
  bool paused() { return state()["vars"]["PauseMenu.gameIsPaused"].get<bool>(); }
};

TEST_F(KeysAndPads, TheMainMenuIsPlayedWithKeysAndPads) {
  struct Row {
    const char* script;  // lines with a frame after each, from a fresh main menu
    const char* focus;   // the focused button afterwards
    const char* scene;   // the scene a second later
  };
  const Row rows[] = {
      {"", "PlayButton", "Menu"},
      {"key Down", "PlayButton", "Menu"},  // the first move only shows the ring
      {"key Down\nkey Down", "ShopButton", "Menu"},
      {"key Down\nkey Down\nkey Down\nkey Up", "ShopButton", "Menu"},
      {"key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down", "QuitButton",
       "Menu"},  // stops at the end
      {"key Tab\nkey Tab\nkey Tab", "OptionsButton", "Menu"},
      {"key Tab\nkey Shift+Tab", "QuitButton", "Menu"},  // Tab goes round
      {"pad dpdown\npad dpdown", "ShopButton", "Menu"},
      {"pad axis lefty 1\npad axis lefty 0\npad axis lefty 1", "ShopButton", "Menu"},
      {"pad axis lefty 1\npad axis lefty 0.9", "PlayButton", "Menu"},  // one push, one move
      {"key Return", "", "CountrySelect"},
      {"key Space", "", "CountrySelect"},
      {"pad a", "", "CountrySelect"},
      {"key Down\nkey Down\nkey Return", "", "ShopScene"},
      {"key Escape", "PlayButton", "Menu"},  // back on the main menu asks nothing and does nothing
      {"key Backspace", "PlayButton", "Menu"},
      {"pad b", "PlayButton", "Menu"},
      {"key P\npad start", "PlayButton", "Menu"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    start("Menu");
    run("frames 5");
    std::istringstream lines(row.script);
    for (std::string line; std::getline(lines, line);) run(line + "\nframes 1");
    if (*row.focus) {
      EXPECT_EQ(focus(), row.focus);
    }
    run("frames 60");
    EXPECT_EQ(sceneName(), row.scene);
    EXPECT_FALSE(engine().quitRequested());
  }
}

TEST_F(KeysAndPads, InALevelTheKeysPauseResumeAndSteer) {
  // Each way to pause resumes too, and nothing is focused while the run steers.
  for (const char* key : {"key Escape", "key P", "key Backspace", "pad start", "pad b"}) {
    SCOPED_TRACE(key);
    start("Romania");
    run("frames 100");
    EXPECT_EQ(focus(), "");
    run(std::string(key) + "\nframes 2");
    EXPECT_TRUE(paused());
    EXPECT_EQ(engine().time().timeScale(), 0.0f);
    EXPECT_EQ(focus(), "ResumeButton");
    run(std::string(key) + "\nframes 2");
    EXPECT_FALSE(paused());
    EXPECT_EQ(engine().time().timeScale(), 1.0f);
  }
  struct Steer {
    const char *hold, *release;
    float side;  // which way the ball goes
  };
  const Steer steers[] = {
      {"key Left down", "key Left up", -1},          {"key D down", "key D up", 1},
      {"pad dpleft down", "pad dpleft up", -1},      {"pad dpright down", "pad dpright up", 1},
      {"pad axis leftx -1", "pad axis leftx 0", -1}, {"pad axis leftx 0.8", "pad axis leftx 0", 1},
  };
  for (const Steer& s : steers) {
    SCOPED_TRACE(s.hold);
    start("Romania");
    run("frames 100");
    run(std::string(s.hold) + "\nframes 30");
    float x = object("Player").body->position().x;
    EXPECT_GT(x * s.side, 2.0f);
    run(std::string(s.release) + "\nframes 30");
    EXPECT_FALSE(paused());
  }
  // A stick resting a little off centre steers nothing.
  start("Romania");
  run("frames 100\npad axis leftx 0.1\nframes 30");
  EXPECT_NEAR(object("Player").body->position().x, 0.0f, 0.01f);
}

TEST_F(KeysAndPads, ThePausePanelIsPlayedWithKeys) {
  start("Romania");
  run("frames 100\nkey Escape\nframes 2");
  // The pause button under the panel is out of reach: back resumes rather than pausing again.
  run("key Down\nframes 1\nkey Down\nframes 1");
  EXPECT_EQ(focus(), "RestartButton");
  run("key Down\nframes 1\nkey Down\nframes 1");
  EXPECT_EQ(focus(), "MenuButton");
  run("key Up\nframes 1\nkey Return\nframes 30");
  EXPECT_EQ(sceneName(), "Romania");
  EXPECT_EQ(object("Player").body->position().z, 0.0f) << "Restart started the level again";
  EXPECT_FALSE(paused());
}

TEST_F(KeysAndPads, AnUnpluggedPadPausesALevel) {
  start("Romania");
  run("frames 100\npad axis leftx 1\nframes 5");
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = kHarnessPad;
  session_->pushEvent(removed);
  run("frames 2");
  EXPECT_TRUE(paused());
  float x = object("Player").body->position().x;
  run("key Escape\nframes 30");
  EXPECT_FALSE(paused());
  EXPECT_LT(object("Player").body->position().x, x + 0.5f) << "the unplugged stick no longer steers";
}

TEST_F(KeysAndPads, EveryScreenStartsOnItsMainButton) {
  const std::pair<const char*, const char*> mains[] = {
      {"Menu", "PlayButton"},
      {"CountrySelect", "RomaniaButton"},
      {"DeathMenu", "ReplayButton"},
      {"DoYouUnlock", "UnlockButton"},
      {"EndLevelMenu", "NextButton"},
      {"FailedAdContinue", "ReplayButton"},
      {"FailedAdShop", "OkButton"},
      {"NotEnoughMoneyToBuy", "WatchButton"},
      {"NotEnoughMoneyToUnlock", "WatchButton"},
      {"SettingsScene", "VolumeDown"},
      {"ShopScene", "ColoursTab"},
      {"SkippedAdContinue", "WatchAgainButton"},
      {"SkippedAdShop", "WatchAgainButton"},
  };
  for (auto [scene, main] : mains) {
    SCOPED_TRACE(scene);
    start(scene);
    run("frames 2");
    EXPECT_EQ(focus(), main);
  }
}

TEST_F(KeysAndPads, FullscreenIsToggledByKeysAndKept) {
  EXPECT_EQ(state()["fullscreen"], false);
  run("key F11\nframes 1");
  EXPECT_EQ(state()["fullscreen"], true);
  EXPECT_EQ(state()["prefs"]["optionsFullscreen"], 1);
  run("key Alt+Return\nframes 1");
  EXPECT_EQ(state()["fullscreen"], false);
  EXPECT_EQ(sceneName(), "Menu") << "Alt+Enter is not Enter";
  run("key F11\nframes 1\nquit");
  start("Menu", /*freshStore=*/false);
  EXPECT_EQ(state()["fullscreen"], true) << "kept for the next start";
}

TEST_F(KeysAndPads, BadNamesAreOneLineErrors) {
  for (const char* line : {"key Nope", "key Hyper+Return", "key Return sideways", "pad z", "pad a twice",
                           "pad axis leftx 2", "pad axis wheel 0.5", "pad axis leftx"}) {
    SCOPED_TRACE(line);
    err_.str("");
    EXPECT_EQ(status(line), kBadCommand);
    const std::string error = err_.str();
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  }
}

}  // namespace
}  // namespace kr::test

// The comfort options: reduced motion keeps the view still at a crash and the screen unflashed at a
// checkpoint; the options screen switches it, haptics and fullscreen, and the save keeps them.
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

class Comfort : public GameTest {
 protected:
  Object* firstTagged(const std::string& tag) {
    for (auto& o : engine().scene()->objects())
      if (o->tag() == tag && o->body) return o.get();
    return nullptr;
  }
  // Starts Romania on a store where the option holds `reduced` (-2: never stored).
  void level(int reduced) {
    start("Menu");
    if (reduced != -2) run("pref-int optionsReducedMotion " + std::to_string(reduced));
    run("load Romania\nframes 2\ninvoke Leg.EnablePlayerMovement\nframes 2");
  }
};

TEST_F(Comfort, ReducedMotionKeepsTheViewStillAndTheScreenUnflashed) {
  struct Row {
    int stored;
    bool still;
  };
  // Never stored, it follows the system, which asks nothing here (a desktop, headless).
  for (Row row : {Row{-2, false}, Row{-1, false}, Row{0, false}, Row{1, true}}) {
    SCOPED_TRACE(row.stored);
    level(row.stored);
    const float gate = object("CheckPoint1").position().z;
    run("place Player 0 0.5 " + std::to_string(gate - 7) + "\nframes 20");
    EXPECT_EQ(object("CheckpointFlashImage").activeSelf(), !row.still) << "the checkpoint's flash";

    level(row.stored);
    run("frames 20");
    glm::vec3 at = firstTagged("Obstacle")->position();
    run("place Player " + std::to_string(at.x) + " 0.5 " + std::to_string(at.z - 2.0f) + "\nframes 6");
    ASSERT_FALSE(state()["vars"]["PlayerCollision.aux"].get<bool>()) << "the ball has crashed";
    const float shake = glm::length(object("Main Camera").camera->shake);
    if (row.still)
      EXPECT_EQ(shake, 0.0f);
    else
      EXPECT_GT(shake, 0.01f);
  }
}

TEST_F(Comfort, TheOptionsScreenSwitchesThemAndTheSaveKeepsThem) {
  run("load SettingsScene\nframes 2");
  auto color = [&](const char* button) { return object(button).uiAs<Button>()->color; };
  const glm::vec4 off = color("ReducedMotionButton");
  EXPECT_EQ(state()["fullscreen"], false);
  EXPECT_TRUE(object("FullscreenButton").activeInHierarchy()) << "a desktop can switch it";
  run("press OptionsControls.ToggleReducedMotion\npress OptionsControls.ToggleHaptics\n"
      "press OptionsControls.ToggleFullscreen\nframes 1");
  auto prefs = state()["prefs"];
  EXPECT_EQ(prefs["optionsReducedMotion"], 1);
  EXPECT_EQ(prefs["optionsHaptics"], 0);
  EXPECT_EQ(prefs["optionsFullscreen"], 1);
  EXPECT_EQ(state()["fullscreen"], true);
  EXPECT_NE(color("ReducedMotionButton"), off) << "the button shows it on";
  EXPECT_EQ(color("HapticsButton"), off) << "and haptics off";
  run("quit");
  start("SettingsScene", /*freshStore=*/false);
  run("frames 2");
  EXPECT_EQ(state()["fullscreen"], true);
  EXPECT_NE(color("ReducedMotionButton"), off);
  EXPECT_EQ(color("HapticsButton"), off);
  run("press OptionsControls.ToggleReducedMotion\npress OptionsControls.ToggleFullscreen\nframes 1");
  EXPECT_EQ(state()["prefs"]["optionsReducedMotion"], 0);
  EXPECT_EQ(state()["fullscreen"], false);
  EXPECT_EQ(color("ReducedMotionButton"), off);
}

}  // namespace
}  // namespace kr::test

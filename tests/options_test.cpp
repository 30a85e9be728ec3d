// The options screen and the options' effects: volume and mute reach the audio device at once and
// at every scene start, survive in the store, are read back clamped; the joystick goes to the side
// chosen.
#include "game/screens/OptionsControls.h"
#include "tests/menu_engine.h"

namespace kr::test {
namespace {

using OptionsTest = MenuEngineTest;

TEST_F(OptionsTest, VolumeStepsByTenBetweenSilenceAndFullAndTakesEffectAtOnce) {
  struct Case {
    const char* name;
    int downs, ups;
    int volume;
  } cases[] = {{"three steps down", 3, 0, 70},
               {"up from full stays full", 0, 2, 100},
               {"down past silence stays silent", 12, 0, 0},
               {"down to silence and back up", 10, 4, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open("SettingsScene");
    frames(1);
    for (int i = 0; i < c.downs; ++i) press("OptionsControls.VolumeDown");
    for (int i = 0; i < c.ups; ++i) press("OptionsControls.VolumeUp");
    EXPECT_FLOAT_EQ(audio_.volume, c.volume / 100.0f);
    EXPECT_EQ(prefs_.getInt("optionsVolume", -1), c.volume);
    EXPECT_EQ(object("VolumeValue").uiAs<Label>()->text, std::to_string(c.volume) + "%");
    auto& controls = *object("Options").find<game::OptionsControls>();
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(object("VolumeSegment" + std::to_string(i)).uiAs<Image>()->color,
                i < c.volume / 10 ? controls.onColor : controls.offColor)
          << "segment " << i;
    TearDown();
    prefs_ = MemoryPreferenceStore{};
  }
}

TEST_F(OptionsTest, MuteTogglesTheSoundAndTheButtonSaysWhichWay) {
  open("SettingsScene");
  frames(1);
  Button& mute = *object("MuteButton").uiAs<Button>();
  EXPECT_EQ(mute.text, "Sound: on");
  press("OptionsControls.ToggleMute");
  EXPECT_TRUE(audio_.muted);
  EXPECT_EQ(prefs_.getInt("optionsMuted", -1), 1);
  EXPECT_EQ(mute.text, "Sound: off");
  press("OptionsControls.ToggleMute");
  EXPECT_FALSE(audio_.muted);
  EXPECT_EQ(prefs_.getInt("optionsMuted", -1), 0);
  EXPECT_EQ(mute.text, "Sound: on");
}

TEST_F(OptionsTest, EveryScreenAppliesTheStoredSoundWhenItStartsAndDistrustsOddValues) {
  struct Case {
    const char* scene;
    int volume, muted;
    float expectVolume;
    bool expectMuted;
  } cases[] = {{"Menu", 40, 1, 0.4f, true},
               {"CountrySelect", 70, 0, 0.7f, false},
               {"Romania", 100, 0, 1.0f, false},
               {"Menu", 250, 7, 1.0f, true},
               {"Menu", -30, -1, 0.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.volume) + " " + std::to_string(c.muted));
    prefs_ = MemoryPreferenceStore{};
    prefs_.setInt("optionsVolume", c.volume);
    prefs_.setInt("optionsMuted", c.muted);
    open(c.scene);
    frames(1);
    EXPECT_FLOAT_EQ(audio_.volume, c.expectVolume);
    EXPECT_EQ(audio_.muted, c.expectMuted);
    TearDown();
  }
}

TEST_F(OptionsTest, AFreshStorePlaysAtFullVolumeUnmutedWithTheJoystickOnTheRight) {
  open("SettingsScene");
  frames(1);
  EXPECT_FLOAT_EQ(audio_.volume, 1.0f);
  EXPECT_FALSE(audio_.muted);
  EXPECT_EQ(object("VolumeValue").uiAs<Label>()->text, "100%");
  auto& controls = *object("Options").find<game::OptionsControls>();
  EXPECT_EQ(object("JoystickRightButton").uiAs<Button>()->color, controls.onColor);
  EXPECT_EQ(object("JoystickLeftButton").uiAs<Button>()->color, controls.offColor);
  press("OptionsControls.JoystickLeft");
  EXPECT_EQ(prefs_.getInt("optionsJoystickLeft", -1), 1);
  EXPECT_EQ(object("JoystickLeftButton").uiAs<Button>()->color, controls.onColor);
  press("OptionsControls.JoystickRight");
  EXPECT_EQ(prefs_.getInt("optionsJoystickLeft", -1), 0);
  EXPECT_EQ(object("JoystickRightButton").uiAs<Button>()->color, controls.onColor);
}

// A run's screen in miniature: a joystick ring laid out at `x`, with a child, and JoystickSide.
std::string joystickPanel(int x) {
  return R"({"objects": [
    {"name": "Joystick", "ui": {"type": "joystick", "rect": [)" +
         std::to_string(x) + R"(, 1500, 360, 360]},
     "children": [{"name": "Hint", "ui": {"type": "label", "rect": [0, -80, 360, 60], "text": "Steer"}}]},
    {"name": "Side", "behaviours": {"JoystickSide": {"joystick": "Joystick"}}}]})";
}

TEST_F(OptionsTest, TheJoystickMovesToTheChosenSideKeepingItsDistanceToTheEdge) {
  struct Case {
    int laidOutAt;
    int left;  // the stored choice, or -1 for none
    float x;
  } cases[] = {{60, -1, 660}, {60, 0, 660}, {60, 1, 60}, {700, 1, 20}, {700, 0, 700}, {60, 5, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.laidOutAt) + " " + std::to_string(c.left));
    prefs_ = MemoryPreferenceStore{};
    if (c.left >= 0) prefs_.setInt("optionsJoystickLeft", c.left);
    open("Panel", {{"Panel", joystickPanel(c.laidOutAt)}});
    frames(1);
    EXPECT_FLOAT_EQ(object("Joystick").ui->rect.x, c.x);
    EXPECT_FLOAT_EQ(object("Hint").ui->rect.x, c.x) << "the joystick's children go with it";
    EXPECT_FLOAT_EQ(object("Joystick").ui->rect.y, 1500);
    TearDown();
  }
}

}  // namespace
}  // namespace kr::test

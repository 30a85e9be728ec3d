// The options screen and the options' effects: volume and mute reach the audio device at once and
// at every scene start, survive in the store, are read back clamped; the joystick goes to the side
// chosen, or stays where the level puts it.
#include "game/screens/OptionsControls.h"
#include "platform/app/dynamic_resolution.h"
#include "tests/menu_engine.h"

namespace kr::test {
namespace {

using OptionsTest = MenuEngineTest;

// Every case starts from a full 100, takes 10 off for each press down and then adds 10 for each
// press up, stopping at 0 and 100. Twelve presses down therefore end at 0 and not at -20, and ten
// down with four up give 40.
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
    // The fallback of -1 is no possible volume, so a key that was never written can't pass for a
    // stored 0.
    EXPECT_EQ(prefs_.getInt("optionsVolume", -1), c.volume);
    EXPECT_EQ(object("VolumeValue").uiAs<Label>()->text, std::to_string(c.volume) + "%");
    auto& controls = *object("Options").find<game::OptionsControls>();
    // Ten segments stand for ten percent each: at 70 the segments 0 to 6 are lit and 7 to 9 are
    // not.
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(object("VolumeSegment" + std::to_string(i)).uiAs<Image>()->color,
                i < c.volume / 10 ? controls.onColor : controls.offColor)
          << "segment " << i;
    // Each case opens its own screen, so the last one is taken down by hand, and the store is
    // emptied after it; otherwise the next case would start from this one's volume. The test
    // framework calls TearDown once more at the end, so it has to bear being run twice.
    TearDown();
    prefs_ = MemoryPreferenceStore{};
  }
}

TEST_F(OptionsTest, MusicAndEffectsHaveVolumesOfTheirOwnUnderTheMaster) {
  open("SettingsScene");
  frames(1);
  EXPECT_FLOAT_EQ(audio_.musicVolume, 0.7f) << "a fresh store plays the music under the effects";
  EXPECT_FLOAT_EQ(audio_.effectsVolume, 1.0f);
  // Two more presses than needed: music goes from 70 to 100 in three and has to stay there.
  for (int i = 0; i < 5; ++i) press("OptionsControls.MusicUp");
  for (int i = 0; i < 3; ++i) press("OptionsControls.EffectsDown");
  press("OptionsControls.VolumeDown");
  EXPECT_FLOAT_EQ(audio_.musicVolume, 1.0f);
  EXPECT_FLOAT_EQ(audio_.effectsVolume, 0.7f);
  EXPECT_FLOAT_EQ(audio_.volume, 0.9f) << "the master volume keeps its own key and meaning";
  EXPECT_EQ(prefs_.getInt("optionsMusicVolume", -1), 100);
  EXPECT_EQ(prefs_.getInt("optionsEffectsVolume", -1), 70);
  EXPECT_EQ(prefs_.getInt("optionsVolume", -1), 90);
  EXPECT_EQ(object("MusicValue").uiAs<Label>()->text, "Music 100%");
  EXPECT_EQ(object("EffectsValue").uiAs<Label>()->text, "Effects 70%");

  // Values the game never writes are read back clamped on the next screen.
  prefs_.setInt("optionsMusicVolume", 400);
  prefs_.setInt("optionsEffectsVolume", -5);
  // The values above went straight into the store, past the options screen, so it takes a scene
  // start to carry them to the audio device: 400 comes out as 1.0 and -5 as 0.0.
  engine_->loadNow("Menu");
  frames(1);
  EXPECT_FLOAT_EQ(audio_.musicVolume, 1.0f);
  EXPECT_FLOAT_EQ(audio_.effectsVolume, 0.0f);
}

TEST_F(OptionsTest, MuteTogglesTheSoundAndTheButtonSaysWhichWay) {
  open("SettingsScene");
  frames(1);
  // The reference is kept across the presses, which works because the scene is not loaded again
  // and the button's text changes in place.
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

TEST_F(OptionsTest, TheViewIsAutoUntilThePlayerAsksForTheFullViewUnderTheKeyTheWindowReads) {
  open("SettingsScene");
  frames(1);
  Button& view = *object("ViewButton").uiAs<Button>();
  EXPECT_EQ(view.text, "View: auto");
  press("OptionsControls.ToggleFullView");
  EXPECT_EQ(prefs_.getInt(kViewResolutionKey, -1), 1);
  EXPECT_EQ(view.text, "View: full");
  press("OptionsControls.ToggleFullView");
  // Going back to auto stores a 0 and does not just drop the key, which would read as -1 here.
  EXPECT_EQ(prefs_.getInt(kViewResolutionKey, -1), 0);
  EXPECT_EQ(view.text, "View: auto");
}

// Volumes outside 0 to 100 are clamped, so 250 plays at 1.0 and -30 at 0.0. Any mute value other
// than 0 counts as muted, as 7 and -1 show.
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
    // The store is filled before the scene opens, because the sound settings are picked up as it
    // starts.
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

TEST_F(OptionsTest, AFreshStorePlaysAtFullVolumeUnmutedWithTheJoystickWhereTheLevelPutsIt) {
  open("SettingsScene");
  frames(1);
  EXPECT_FLOAT_EQ(audio_.volume, 1.0f);
  EXPECT_FALSE(audio_.muted);
  EXPECT_EQ(object("VolumeValue").uiAs<Label>()->text, "100%");
  auto& controls = *object("Options").find<game::OptionsControls>();
  // Joins the names of all the side buttons in the lit colour, so comparing the result with one
  // name also proves that the other two are dark.
  auto lit = [&] {
    std::string on;
    for (const char* b : {"JoystickLeftButton", "JoystickCentreButton", "JoystickRightButton"})
      if (object(b).uiAs<Button>()->color == controls.onColor) on += b;
    return on;
  };
  EXPECT_EQ(lit(), "JoystickCentreButton");
  struct Step {
    const char* handler;
    int stored;
    const char* lit;
  } steps[] = {{"OptionsControls.JoystickLeft", -1, "JoystickLeftButton"},
               {"OptionsControls.JoystickRight", 1, "JoystickRightButton"},
               {"OptionsControls.JoystickCentre", 0, "JoystickCentreButton"}};
  // The steps share one scene, so each press must also put out the button lit before it.
  for (const Step& step : steps) {
    press(step.handler);
    // The fallback is 99 here because -1 is a real choice, the left side.
    EXPECT_EQ(prefs_.getInt("optionsJoystickSide", 99), step.stored) << step.handler;
    EXPECT_EQ(lit(), step.lit) << step.handler;
  }
}

// A run's screen in miniature: a joystick ring laid out at `x`, with a child, and JoystickSide.
std::string joystickPanel(int x) {
  // The hint's rect is relative to the ring: its x of 0 ends up at the ring's own x.
  return R"({"objects": [
    {"name": "Joystick", "ui": {"type": "joystick", "rect": [)" +
         std::to_string(x) + R"(, 1500, 400, 400]},
     "children": [{"name": "Hint", "ui": {"type": "label", "rect": [0, -80, 400, 60], "text": "Steer"}}]},
    {"name": "Side", "behaviours": {"JoystickSide": {"joystick": "Joystick", "margin": 50}}}]})";
}

// With a margin of 50, the left edge puts the ring at 50 and the right edge at 1080 - 400 - 50 =
// 630, wherever the level laid it out. Only the sign of the stored side counts, so -7 is left and
// 12 is right, while 0 leaves the ring alone just as no stored choice does.
TEST_F(OptionsTest, TheJoystickGoesToTheChosenEdgeOrStaysWhereTheLevelPutsIt) {
  struct Case {
    int laidOutAt;
    int side;  // the stored choice, or 99 for none
    float x;
  } cases[] = {{340, 99, 340}, {340, 0, 340}, {340, -1, 50}, {340, 1, 630},
               {50, 1, 630},   {630, -1, 50}, {340, -7, 50}, {340, 12, 630}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.laidOutAt) + " " + std::to_string(c.side));
    prefs_ = MemoryPreferenceStore{};
    if (c.side != 99) prefs_.setInt("optionsJoystickSide", c.side);
    open("Panel", {{"Panel", joystickPanel(c.laidOutAt)}});
    frames(1);
    EXPECT_FLOAT_EQ(object("Joystick").ui->rect.x, c.x);
    EXPECT_FLOAT_EQ(object("Hint").ui->rect.x, c.x) << "the joystick's children go with it";
    // Only x may change; the height stays as laid out.
    EXPECT_FLOAT_EQ(object("Joystick").ui->rect.y, 1500);
    TearDown();
  }
}

}  // namespace
}  // namespace kr::test

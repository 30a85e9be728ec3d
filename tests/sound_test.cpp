// What the player hears: the music each screen plays and holds, and the sounds of buttons, buying,
// unlocking, a short wallet and a checkpoint (with its flash), as the harness reports them.
#include "tests/game_fixture.h"
#include "tests/menu_engine.h"

namespace kr::test {
namespace {

using Json = nlohmann::ordered_json;

// Each test drives the game with harness command lines through run() and then reads back a JSON
// report through state(). Reading the report also empties its list of sounds, so where a test
// calls state() decides which sounds the next report holds.
class SoundTest : public GameTest {};

TEST_F(SoundTest, EachScreenPlaysItsRegionsTrackAndTheSameTrackPlaysOnAcrossScreens) {
  struct Case {
    const char* scene;
    const char* track;
  } cases[] = {{"Menu", "menuTheme"},           {"CountrySelect", "menuTheme"}, {"ShopScene", "menuTheme"},
               {"Romania", "countrysideTheme"}, {"Russia", "snowTheme"},        {"Thailand", "tropicsTheme"},
               {"Nevada", "desertTheme"},       {"NewYork", "cityTheme"},       {"DeathMenu", "menuTheme"}};
  // The cases share one running game, so each screen is entered from the one before it. Menu,
  // CountrySelect and ShopScene follow one another on the same track, and Romania then has to
  // change it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    run(std::string("load ") + c.scene + "\nframes 2");
    Json s = state();
    EXPECT_EQ(s["music"], c.track);
    EXPECT_FALSE(engine().musicHeld());
  }
}

TEST_F(SoundTest, ThePauseMenuAndAnAdvertHoldTheTrackAndLettingGoPlaysItOn) {
  run("load Romania\nframes 2\ninvoke Leg.EnablePlayerMovement\nframes 30\npress PauseButton.Pause\nframes "
      "2");
  // The report goes on naming a held track, so the name alone cannot tell held from playing;
  // musicHeld() is checked beside it.
  EXPECT_EQ(state()["music"], "countrysideTheme") << "paused, the level's track is held, not changed";
  EXPECT_TRUE(engine().musicHeld());
  run("press PauseMenu.Resume\nframes 2");
  EXPECT_EQ(state()["music"], "countrysideTheme");
  EXPECT_FALSE(engine().musicHeld());

  // With adverts ready and the counter set to 14, this single press of PlayGame is expected to
  // bring up the video advert.
  run("load Menu\nads ready true\nframes 20\nset RewardedAdsScript.buttonCounter 14\npress "
      "MainMenu.PlayGame\nframes 2");
  Json s = state();
  // An assertion, because the held check below means nothing if no advert is showing.
  ASSERT_EQ(s["adverts"], Json::array({"video"}));
  EXPECT_EQ(s["music"], "menuTheme");
  EXPECT_TRUE(engine().musicHeld()) << "the advert holds the music";
}

TEST_F(SoundTest, ButtonsClickAndBuyingUnlockingAndAShortWalletEachHaveTheirSound) {
  struct Case {
    const char* what;
    const char* setup;  // harness lines before the press
    const char* press;
    Json sounds;
  } cases[] = {
      {"buying a colour", "pref-int coins 1000\nload ShopScene", "MatsShop.Grey", {"click", "purchase"}},
      {"choosing a colour already owned",
       "pref-int coins 1000\nload ShopScene\nframes 2\npress MatsShop.Grey",
       "MatsShop.Grey",
       {"click"}},
      {"a wallet short for a colour",
       "pref-int coins 10\nload ShopScene",
       "MatsShop.Grey",
       {"click", "noMoney"}},
      {"unlocking the next country",
       "pref-int coins 600\nload DoYouUnlock",
       "UnlockingLevels.Unlock",
       {"click", "unlock"}},
      {"a wallet short for a country",
       "pref-int coins 100\nload DoYouUnlock",
       "UnlockingLevels.Unlock",
       {"click", "noMoney"}},
      {"a menu button", "load Menu", "MainMenu.OptionsGame", {"click"}},
      {"an options button", "load SettingsScene", "OptionsControls.MusicDown", {"click"}},
  };
  // The first two cases buy Grey, yet the third expects noMoney for it, so the table relies on
  // start() carrying no ownership over from case to case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start("Menu");
    run(std::string(c.setup) + "\nframes 2");
    // In the second case the setup itself buys Grey; without this read, its click and purchase
    // would be reported along with the single click under test.
    state();  // forget what played so far
    run(std::string("press ") + c.press + "\nframes 1");
    // The whole list is compared, so an extra sound or a different order fails too.
    EXPECT_EQ(state()["sounds"], c.sounds);
  }
}

TEST_F(SoundTest, PassingACheckpointPingsOnceAndARespawnOnItStaysQuiet) {
  run("load Romania\nframes 2\ninvoke Leg.EnablePlayerMovement\nframes 2");
  const float gate = object("CheckPoint1").position().z;
  // The ball is put 7 short of the gate and has 20 frames to roll through it.
  run("place Player 0 0.5 " + std::to_string(gate - 7) + "\nframes 20");
  Json sounds = state()["sounds"];
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "checkpoint"), 1) << sounds.dump();
  EXPECT_TRUE(object("CheckpointFlashImage").activeSelf()) << "and the screen flashes";
  run("frames 30");
  EXPECT_FALSE(object("CheckpointFlashImage").activeSelf()) << "briefly";
  // The read above took the first ping, so a count of 0 after this second approach, from 2 short,
  // covers only the new frames.
  run("place Player 0 0.5 " + std::to_string(gate - 2) + "\nframes 20");
  sounds = state()["sounds"];
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "checkpoint"), 0)
      << "the same gate again: " << sounds.dump();
}

// The device itself is told which file to loop and when to hold it.
using MusicDeviceTest = MenuEngineTest;

TEST_F(MusicDeviceTest, TheDeviceLoopsTheTracksFileAndIsHeldWhileGameTimeStands) {
  open("Romania");
  frames(2);
  // The file name is the track's name plus .ogg, which is how soundgen names its music files.
  EXPECT_EQ(audio_.musicPath, std::string(KICKROLL_GENERATED_ASSETS) + "/sounds/countrysideTheme.ogg");
  EXPECT_FALSE(audio_.musicHeld);
  // The hold is expected one frame after the time scale changes, hence the frames(1) after each
  // change.
  engine_->time().setTimeScale(0);
  frames(1);
  EXPECT_TRUE(audio_.musicHeld);
  engine_->time().setTimeScale(1);
  frames(1);
  EXPECT_FALSE(audio_.musicHeld);
}

}  // namespace
}  // namespace kr::test

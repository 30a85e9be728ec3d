// The exit table through the real screens: where each way out leads, which count towards the
// interstitial advert (and stop at the top of the range), what leaving a run resets, which
// start-over flag it raises; the main menu's loading of saved progress, quit, the return scene when
// none was recorded, the run-end labels and the back key.
#include <climits>
#include <set>

#include "game/flow/exits.h"
#include "platform/core/type_registry.h"
#include "platform/core/variables.h"
#include "tests/menu_engine.h"

namespace kr::test {
namespace {

using MenusTest = MenuEngineTest;
using Json = nlohmann::ordered_json;

// The two back buttons no shipped screen holds yet, on a panel of their own.
const char* kPanel = R"({"objects": [
  {"name": "ToLevels", "ui": {"type": "button", "rect": [0, 0, 500, 200], "onClick": "BackToLevels.Back"},
   "behaviours": {"BackToLevels": {"sceneFader": "SceneFader"}}},
  {"name": "ToShop", "ui": {"type": "button", "rect": [0, 300, 500, 200], "onClick": "BackToShop.Back"},
   "behaviours": {"BackToShop": {"sceneFader": "SceneFader"}}},
  {"prefab": "Fader"}]})";

const char* kStartOverFlags[] = {"BackToLevels.PlCheckPAfterPressBack",
                                 "PauseMenu.PlCheckPAfterPressBackToMenu", "Replay.PlCheckPAfterPressReplay",
                                 "PauseMenu.PlCheckPAfterPressRestart"};

struct Press {
  const char* scene;
  const char* handler;
  int counted;                  // added to the interstitial counter
  const char* target;           // the scene it leads to; "" when it stays
  int coinCopy;                 // the run's coins after it (35 before)
  bool aux;                     // the crash guard after it (false before)
  const char* startOver;        // the one start-over flag it raises, or ""
  const char* first = nullptr;  // a button pressed before (the pause button)
  bool invoked = false;         // called as the scene calls it, not a button
};

const Press kPresses[] = {
    {"Menu", "MainMenu.PlayGame", 1, "CountrySelect", 35, false, ""},
    {"Menu", "MainMenu.OptionsGame", 1, "SettingsScene", 35, false, ""},
    {"Menu", "MainMenu.ShopGame", 1, "ShopScene", 35, false, ""},
    {"Menu", "MainMenu.QuitGame", 0, "", 35, false, ""},
    {"SettingsScene", "OptionsMenu.Back", 1, "Menu", 35, false, ""},
    {"SettingsScene", "OptionsControls.ToggleMute", 0, "", 35, false, ""},
    {"DoYouUnlock", "Back.BackButton", 1, "ShopScene", 35, false, ""},
    {"DoYouUnlock", "UnlockingLevels.Unlock", 0, "NotEnoughMoneyToUnlock", 35, false, ""},
    // The three advert requests: with no advert ready the screen's ad controller takes them on to
    // the no-advert screens.
    {"NotEnoughMoneyToBuy", "Yes.yes", 0, "FailedAdShop", 35, false, ""},
    {"NotEnoughMoneyToBuy", "NoWatch.No", 0, "ShopScene", 35, false, ""},
    {"CountrySelect", "CountrySelect.Romania", 0, "Romania", 35, false, ""},
    {"CountrySelect", "PlusCoins.Plus", 0, "FailedAdShop", 35, false, ""},
    {"CountrySelect", "PlusCoins.Back", 1, "Menu", 35, false, ""},
    {"DeathMenu", "Continue.continueButton", 0, "FailedAdContinue", 35, false, ""},
    {"DeathMenu", "Replay.Replaying", 0, "Romania", 0, true, "Replay.PlCheckPAfterPressReplay"},
    {"DeathMenu", "BackToLVLs.Back", 1, "CountrySelect", 0, true, "BackToLevels.PlCheckPAfterPressBack"},
    // The death screen's Menu ends the crashed run, as Back to the levels does.
    {"DeathMenu", "BackToMenu.Back", 1, "Menu", 0, true, "BackToLevels.PlCheckPAfterPressBack"},
    {"EndLevelMenu", "EndMenu.Replay", 0, "Russia", 0, true, "PauseMenu.PlCheckPAfterPressRestart"},
    {"EndLevelMenu", "EndMenu.Back", 1, "CountrySelect", 0, true, "BackToLevels.PlCheckPAfterPressBack"},
    {"EndLevelMenu", "EndMenu.Next", 0, "Colorado", 0, true, "BackToLevels.PlCheckPAfterPressBack"},
    {"Panel", "BackToLevels.Back", 1, "CountrySelect", 0, true, "BackToLevels.PlCheckPAfterPressBack"},
    {"Panel", "BackToShop.Back", 0, "ShopScene", 35, false, ""},
    {"ShopScene", "BackToMenu.Back", 1, "Menu", 35, true, ""},
    {"Romania", "PauseMenu.Restart", 0, "Romania", 0, false, "PauseMenu.PlCheckPAfterPressRestart",
     "PauseButton.Pause"},
    {"Romania", "PauseMenu.Menu", 1, "Menu", 0, false, "PauseMenu.PlCheckPAfterPressBackToMenu",
     "PauseButton.Pause"},
    {"Romania", "LevelComplete.LoadNextLevel", 1, "EndLevelMenu", 35, false, "", nullptr, true},
    {"Romania", "GameManager.EndGame", 1, "DeathMenu", 35, false, "", nullptr, true},
};

TEST_F(MenusTest, EveryHandlerOfTheExitTableIsInTheTableBelow) {
  std::set<std::string> pressed;
  for (const Press& p : kPresses) pressed.insert(p.handler);
  for (const game::Exit& e : game::kExits)
    if (e.name.find('.') != std::string_view::npos) {
      EXPECT_TRUE(pressed.count(std::string(e.name))) << e.name;
    }
}

TEST_F(MenusTest, EachButtonLeadsWhereItShouldCountsOrNotAndResetsTheRunOrNot) {
  // Each counted way out runs twice: from 3, and at the top of the counter's range, where it stays.
  for (int before : {3, INT_MAX})
    for (const Press& p : kPresses) {
      if (before == INT_MAX && !p.counted) continue;
      SCOPED_TRACE(std::string(p.handler) + " from " + std::to_string(before));
      open(p.scene, {{"Panel", kPanel}});
      frames(20);  // past the fade-in, as a player would be
      if (p.first) {
        press(p.first);
        frames(1);
      }
      game::CrossSceneState& s = vars();
      s.RewardedAdsScript.buttonCounter = before;
      s.RewardedAdsScript.scene = "ShopScene";
      s.RewardedAdsScript.buildIndex = 13;  // died in Romania
      s.EndMenu.buildIndex = 14;            // finished Russia, as far as replay knows
      s.EndTrigger.index = 15;              // and Germany's finish line, as far as next knows
      s.DeathMenuCoins.coinCopy = 35;
      s.PlayerCollision.aux = false;
      if (p.invoked)
        invoke(p.handler);
      else
        press(p.handler);
      EXPECT_EQ(s.RewardedAdsScript.buttonCounter, before == INT_MAX ? INT_MAX : before + p.counted);
      std::string target = *p.target ? p.target : p.scene;
      EXPECT_EQ(sceneAfterFade(), target);
      Json vars = engine_->variables().all();
      EXPECT_EQ(vars["DeathMenuCoins.coinCopy"], p.coinCopy);
      EXPECT_EQ(vars["PlayerCollision.aux"], p.aux);
      for (const char* flag : kStartOverFlags)
        EXPECT_EQ(vars[flag], std::string(flag) == p.startOver) << flag;
      TearDown();
    }
}

TEST_F(MenusTest, NextAfterNevadaGoesToTheCountrySelectAndLeavesTheRunAlone) {
  open("EndLevelMenu");
  frames(20);
  vars().EndMenu.scene = "Nevada";
  vars().EndTrigger.index = 31;
  vars().PlayerCollision.aux = false;
  press("EndMenu.Next");
  EXPECT_EQ(sceneAfterFade(), "CountrySelect");
  EXPECT_FALSE(vars().PlayerCollision.aux);
  EXPECT_FALSE(vars().BackToLevels.PlCheckPAfterPressBack);
}

TEST_F(MenusTest, WithNoReturnSceneRecordedTheWayBackIsTheMainMenu) {
  for (auto [scene, handler] :
       {std::pair{"DoYouUnlock", "Back.BackButton"}, {"NotEnoughMoneyToUnlock", "NoWatch.No"}}) {
    SCOPED_TRACE(handler);
    open(scene);
    frames(20);
    press(handler);
    EXPECT_EQ(sceneAfterFade(), "Menu");
    EXPECT_TRUE(log_.takeRecent().empty()) << "no refused load";
    TearDown();
  }
}

TEST_F(MenusTest, QuitClosesTheGameAndSaysSo) {
  open("Menu");
  frames(20);
  press("MainMenu.QuitGame");
  EXPECT_TRUE(engine_->quitRequested());
  EXPECT_EQ(log_.takeRecent(), std::vector<std::string>{"You quit the game"});
}

TEST_F(MenusTest, TheMainMenuReloadsSavedProgressAndLooksAndKeepsWhatIsNotSaved) {
  for (bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "saved" : "fresh store");
    prefs_ = MemoryPreferenceStore{};
    if (saved) {
      prefs_.setInt("levelReached", 4);
      prefs_.setInt("ColorIndex", 3);
      prefs_.setInt("TextureIndex", 2);
      prefs_.setInt("TrailIndex", 5);
      prefs_.setInt("ClothesIndex", 1);
    }
    open("Menu");
    game::CrossSceneState& s = vars();
    s.CountrySelect.levelReached = s.PlayerColor.ColorIndex = s.PlayerColor.TextureIndex = 9;
    s.PlayerColor.TrailIndex = s.BoyColor.ClothesIndex = 9;
    frames(1);
    EXPECT_EQ(s.CountrySelect.levelReached, saved ? 4 : 9);
    EXPECT_EQ(s.PlayerColor.ColorIndex, saved ? 3 : 9);
    EXPECT_EQ(s.PlayerColor.TextureIndex, saved ? 2 : 9);
    EXPECT_EQ(s.PlayerColor.TrailIndex, saved ? 5 : 9);
    EXPECT_EQ(s.BoyColor.ClothesIndex, saved ? 1 : 9);
    EXPECT_TRUE(prefs_.all().size() == (saved ? 5u : 0u)) << "the menu writes nothing";
    TearDown();
  }
}

TEST_F(MenusTest, TheRunEndScreensShowCoinsAndDistanceAsPlainNumbers) {
  struct Case {
    int coins, score;
    const char *coinText, *scoreText;
  } cases[] = {{35, 187, "35", "187"}, {0, 0, "0", "0"}, {1234567, -12, "1234567", "-12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coinText);
    open("DeathMenu");
    vars().DeathMenuCoins.coinCopy = c.coins;
    vars().Score.scoreCopy = c.score;
    vars().RewardedAdsScript.PlCheckPAfterPressContinue = true;
    frames(1);
    EXPECT_EQ(object("RunCoins").uiAs<Label>()->text, c.coinText);
    EXPECT_EQ(object("RunDistance").uiAs<Label>()->text, c.scoreText);
    EXPECT_EQ(vars().DeathMenuCoins.coinCopy, c.coins) << "a continue goes on counting";
    EXPECT_FALSE(vars().RewardedAdsScript.PlCheckPAfterPressContinue) << "an unused continue is over";
    engine_->requestLoad("EndLevelMenu");
    frames(2);
    EXPECT_EQ(object("RunCoins").uiAs<Label>()->text, c.coinText);
    EXPECT_EQ(vars().DeathMenuCoins.coinCopy, 0);
    engine_->requestLoad("EndLevelMenu");
    frames(2);
    EXPECT_EQ(object("RunCoins").uiAs<Label>()->text, "0") << "the coins of a run are shown once";
    TearDown();
  }
}

TEST_F(MenusTest, TheBackKeyPressesTheScreensBackButtonUnlessItIsDisabled) {
  struct Case {
    const char* scene;
    const char* button;
    bool disabled;
    const char* target;
  } cases[] = {{"DeathMenu", "CountriesButton", false, "CountrySelect"},
               {"SettingsScene", "BackButton", false, "Menu"},
               {"CountrySelect", "BackButton", false, "Menu"},
               {"ShopScene", "BackButton", false, "Menu"},
               {"EndLevelMenu", "CountriesButton", true, "EndLevelMenu"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    open(c.scene);
    frames(20);
    object(c.button).uiAs<Button>()->interactable = !c.disabled;
    engine_->input().backRequested = true;
    frames(1);
    // A press consumes the key; a button that cannot be pressed leaves it to another back button.
    EXPECT_EQ(engine_->input().backRequested, c.disabled);
    EXPECT_EQ(vars().RewardedAdsScript.buttonCounter, c.disabled ? 0 : 1);
    EXPECT_EQ(sceneAfterFade(), c.target);
    TearDown();
  }
}

}  // namespace
}  // namespace kr::test

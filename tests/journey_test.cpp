// A player's first session through the harness on a fresh store: from the main menu to the country
// select, through Romania to its finish line, back to the country select, buying the next country
// and starting it. Keys and labels are checked on every screen on the way.
#include "tests/autopilot.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

using Json = nlohmann::ordered_json;

class JourneyTest : public GameTest {
 protected:
  Json widget(const std::string& key) { return state()["widgets"][key]; }
  // The country select as it should look with `lastOpen` the last country that can be pressed.
  void expectCountrySelect(int lastOpen, int priced) {
    Json s = state();
    for (int i = 0; i < 18; ++i) {
      std::string n = "[" + std::to_string(i) + "]";
      EXPECT_EQ(s["widgets"]["CountrySelect.levelButtons" + n]["interactable"], i <= lastOpen) << i;
      EXPECT_EQ(s["widgets"]["CountrySelect.costToUnlock" + n]["active"], i == priced) << i;
    }
  }
};

TEST_F(JourneyTest, FinishRomaniaThenBuyTheNextCountryAndPlayIt) {
  run("frames 20");
  EXPECT_EQ(state()["labels"]["MenuCoins.coinText"], "0");

  run("press MainMenu.PlayGame\nuntil-scene CountrySelect 1\nframes 20");
  expectCountrySelect(1, 1);
  EXPECT_EQ(state()["labels"]["CountrySelectCoins.coinText"], "0");

  run("press CountrySelect.Romania\nuntil-scene Romania 1");
  for (int frame = 0; frame < 90 * 60 && sceneName() == "Romania"; ++frame) {
    engine().input().heldAxis = autopilotAxis(engine());
    session_->runFrame();
  }
  engine().input().heldAxis.reset();
  ASSERT_EQ(sceneName(), "EndLevelMenu") << "the autopilot did not finish Romania";
  run("frames 1");
  Json s = state();
  int earned = s["prefs"]["coins"];
  EXPECT_GT(earned, 0);
  EXPECT_EQ(s["prefs"]["levelReached"], 1);
  EXPECT_EQ(s["prefs"]["reachedRussiaBool"], 1);
  EXPECT_EQ(s["prefs"]["index"], 0);
  EXPECT_EQ(s["labels"]["EndMenuCoins.coinText"], std::to_string(earned))
      << "a fresh wallet holds just this run";

  // Coins saved up over earlier runs, so that the next country can be bought.
  int wallet = earned + 500;
  run("pref-int coins " + std::to_string(wallet) +
      "\npress EndMenu.Back\nuntil-scene CountrySelect 1\nframes 20");
  expectCountrySelect(2, 2);
  EXPECT_EQ(state()["labels"]["CountrySelectCoins.coinText"], std::to_string(wallet));

  run("press CountrySelect.Germany\nframes 2");
  ASSERT_EQ(sceneName(), "DoYouUnlock");
  EXPECT_EQ(state()["labels"]["MenuCoins.coinText"], std::to_string(wallet));

  run("frames 20\npress UnlockingLevels.Unlock\nuntil-scene CountrySelect 1\nframes 20");
  s = state();
  EXPECT_EQ(s["prefs"]["coins"], earned);
  EXPECT_EQ(s["prefs"]["levelReached"], 2);
  EXPECT_EQ(s["prefs"]["reachedGermanyBool"], 1);
  EXPECT_EQ(s["labels"]["CountrySelectCoins.coinText"], std::to_string(earned));
  expectCountrySelect(3, 3);

  run("press CountrySelect.Germany\nuntil-scene Germany 1");
}

}  // namespace
}  // namespace kr::test

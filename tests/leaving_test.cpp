// Leaving a screen as a player does it: a double tap during a fade-out buys and leaves once, the
// unlock screen's labels show its price and the wallet the moment it is paid, and with every
// country open the unlock says so.
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

using Json = nlohmann::ordered_json;

class LeavingTest : public GameTest {
 protected:
  void openWith(const std::string& scene, const std::string& prefs) {
    run(prefs + "\nload " + scene + "\nframes 20");
  }
};

TEST_F(LeavingTest, ADoubleTapOnUnlockBuysOneCountryAndTheWalletShowsThePaymentAtOnce) {
  openWith("DoYouUnlock", "pref-int coins 1000");
  Json s = state();
  EXPECT_EQ(s["labels"]["UnlockingLevels.priceText"], "500");
  EXPECT_NE(s["labels"]["UnlockingLevels.offerText"].get<std::string>().find("for 500 coins"),
            std::string::npos);
  EXPECT_EQ(s["labels"]["MenuCoins.coinText"], "1000");
  run("press UnlockingLevels.Unlock\npress UnlockingLevels.Unlock\nframes 1");
  EXPECT_EQ(state()["labels"]["MenuCoins.coinText"], "500") << "the wallet shows the payment at once";
  run("press UnlockingLevels.Unlock\nuntil-scene CountrySelect 2\nframes 2");
  Json prefs = state()["prefs"];
  EXPECT_EQ(prefs["coins"], 500);
  EXPECT_EQ(prefs["levelReached"], 1);
  EXPECT_EQ(prefs["reachedRussiaBool"], 1);
  EXPECT_FALSE(prefs.contains("reachedGermanyBool")) << "one tap, one country";
}

TEST_F(LeavingTest, AShopItemPressedWhileTheShopFadesOutIsNotBought) {
  openWith("ShopScene", "pref-int coins 600");
  run("press BackToMenu.Back\npress MatsShop.Grey\nframes 3\npress MatsShop.Grey\nuntil-scene Menu 2");
  Json prefs = state()["prefs"];
  EXPECT_EQ(prefs["coins"], 600);
  EXPECT_FALSE(prefs.contains("copyColorGreyPurchased"));
  EXPECT_EQ(state()["vars"]["RewardedAdsScript.buttonCounter"], 1) << "the back press counted once";
}

TEST_F(LeavingTest, UnlockWithEveryCountryOpenSaysSoAndChargesNothing) {
  // With coins to spare or too few: there is no country to buy, nor one to watch an advert for.
  for (int coins : {1000, 20}) {
    SCOPED_TRACE(coins);
    start("Menu");
    openWith("DoYouUnlock", "pref-int coins " + std::to_string(coins) +
                                "\npref-int levelReached 17\nset CountrySelect.levelReached 17");
    run("press UnlockingLevels.Unlock\nframes 40");
    Json s = state();
    EXPECT_EQ(s["labels"]["UnlockingLevels.offerText"], "Every country is open");
    EXPECT_EQ(s["prefs"]["coins"], coins);
    EXPECT_EQ(s["prefs"]["levelReached"], 17);
    EXPECT_EQ(s["scene"]["name"], "DoYouUnlock") << "the player reads why and leaves by Back";
    run("press Back.BackButton\nuntil-scene Menu 2");
  }
}

}  // namespace
}  // namespace kr::test

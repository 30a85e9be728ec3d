// The menu coin counters through the harness: the wallet label, and a watched coin advert credited
// once by the counter of the screen the advert returned to, never by the other kind.
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

using CoinCounterTest = GameTest;

struct Counter {
  const char* scene;  // a screen holding this kind of counter
  const char* label;
  const char* reward;   // the reward flag it consumes
  const char* refresh;  // the refresh flag it consumes
  const char* otherReward;
};

const Counter kCounters[] = {
    {"Menu", "MenuCoins.coinText", "RewardedAdsScript.rewarding", "MenuCoins.updateCoins",
     "RewardedAdsScript.rewardingCopy"},
    {"CountrySelect", "CountrySelectCoins.coinText", "RewardedAdsScript.rewardingCopy",
     "CountrySelectCoins.updateCoins", "RewardedAdsScript.rewarding"},
};

TEST_F(CoinCounterTest, ARewardIsCreditedOnceAndShownWithTheRefreshThatComesWithIt) {
  for (const Counter& c : kCounters) {
    SCOPED_TRACE(c.scene);
    start("SettingsScene");  // a screen without a counter
    run(std::string("pref-int coins 40\nset ") + c.reward + " true\nset " + c.refresh + " true\nload " +
        c.scene + "\nframes 2");
    auto s = state();
    EXPECT_EQ(s["prefs"]["coins"], 140);
    EXPECT_EQ(s["vars"]["MenuCoins.copyAllAmountOfCoins"], 140);
    EXPECT_EQ(s["labels"][c.label], "140");
    EXPECT_EQ(s["vars"][c.reward], false);
    EXPECT_EQ(s["vars"][c.refresh], false);
    run("frames 30");
    EXPECT_EQ(state()["prefs"]["coins"], 140) << "credited once";
  }
}

TEST_F(CoinCounterTest, WithoutARefreshTheLabelKeepsTheWalletAsItWasOnArrival) {
  for (const Counter& c : kCounters) {
    SCOPED_TRACE(c.scene);
    start("SettingsScene");  // a screen without a counter
    run(std::string("pref-int coins 40\nset ") + c.reward + " true\nload " + c.scene + "\nframes 5");
    auto s = state();
    EXPECT_EQ(s["prefs"]["coins"], 140);
    EXPECT_EQ(s["labels"][c.label], "40");
  }
}

TEST_F(CoinCounterTest, AnotherKindsRewardWaitsForItsOwnCounter) {
  for (const Counter& c : kCounters) {
    SCOPED_TRACE(c.scene);
    start("SettingsScene");  // a screen without a counter
    run(std::string("pref-int coins 40\nset ") + c.otherReward + " true\nload " + c.scene + "\nframes 30");
    auto s = state();
    EXPECT_EQ(s["prefs"]["coins"], 40);
    EXPECT_EQ(s["vars"][c.otherReward], true) << "still pending";
    EXPECT_EQ(s["labels"][c.label], "40");
  }
  run("load Menu\nframes 2");
  EXPECT_EQ(state()["prefs"]["coins"], 140) << "the menu's counter credits the shop's reward";
}

TEST_F(CoinCounterTest, AFreshStoreShowsNothingOwnedAndAHugeWalletStopsAtTheTop) {
  run("frames 1");  // the menu the fixture starts on
  EXPECT_EQ(state()["labels"]["MenuCoins.coinText"], "0");
  EXPECT_FALSE(state()["prefs"].contains("coins")) << "showing the wallet stores nothing";
  run("load SettingsScene\nframes 2\npref-int coins 2147483600\nset RewardedAdsScript.rewarding true\n"
      "set MenuCoins.updateCoins true\nload Menu\nframes 2");
  EXPECT_EQ(state()["labels"]["MenuCoins.coinText"], "2147483647");
}

}  // namespace
}  // namespace kr::test

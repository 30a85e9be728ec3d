// The country select screen and the unlock through the harness: which buttons open and which shows
// the price at each progress level, where each country button leads, and paying the price (500
// coins) for the next country.
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

using Json = nlohmann::ordered_json;

// Fixture for tests of the country select screen: enter() writes preferences through the harness
// and then loads the screen, and widget() reads one element of its arrays by order index.
class CountrySelectTest : public GameTest {
 protected:
  // The screen entered with this progress stored (-1: key absent).
  void enter(int levelReached, const std::string& more = "") {
    // With -1 nothing is written, so the screen meets an absent key rather than a stored 0.
    if (levelReached >= 0) run("pref-int levelReached " + std::to_string(levelReached));
    // The extra commands run before the load, so the screen finds them in place when it starts.
    // They must end in a newline, or the load would join their last line.
    run(more + "load CountrySelect\nframes 20");
  }
  // Takes a new state each call, so a result reflects the frames run so far. Field levelButtons
  // with 3 reads "CountrySelect.levelButtons[3]".
  Json widget(const std::string& field, int i) {
    return state()["widgets"]["CountrySelect." + field + "[" + std::to_string(i) + "]"];
  }
};

// One row of expectations. The priced country is also the last open button, because pressing it is
// how the player reaches the offer: level 16 gives 17 for both, and an absent level counts as 0
// and gives 1.
struct Screen {
  const char* name;
  int levelReached;
  int californiaFlag;  // -1: not stored
  int pricedCountry;   // the one order index whose price shows, or -1
  int lastOpen;        // buttons 0..lastOpen can be pressed
  const char* probe;   // a country pressed on that screen
  const char* leadsTo;
};

// The two level 16 rows show the same price and buttons and differ in the flag alone, which
// decides whether California leads to the offer or to its level. Level 18 lies past the last
// index, 17, and still leaves 17 as the last open button.
const Screen kScreens[] = {
    {"fresh store", -1, -1, 1, 1, "Russia", "DoYouUnlock"},
    {"fresh store, first country", -1, -1, 1, 1, "Romania", "Romania"},
    {"fresh store, a closed country", -1, -1, 1, 1, "Germany", "CountrySelect"},
    {"level 16, California closed", 16, 0, 17, 17, "California", "DoYouUnlock"},
    {"level 16, California open", 16, 1, 17, 17, "California", "California"},
    {"level 17", 17, 1, -1, 17, "California", "California"},
    {"level 18 after Nevada", 18, 1, -1, 17, "Romania", "Romania"},
    {"a country at or below the level, whatever its flag", 5, -1, 6, 6, "Norway", "Norway"},
};

TEST_F(CountrySelectTest, ButtonsPricesAndWhereEachCountryLeads) {
  for (const Screen& c : kScreens) {
    SCOPED_TRACE(c.name);
    // Each row needs its own start: -1 writes nothing, so a level or flag left by an earlier row
    // would show through.
    start("Menu");
    enter(c.levelReached, c.californiaFlag >= 0
                              ? "pref-int reachedCaliforniaBool " + std::to_string(c.californiaFlag) + "\n"
                              : "");
    for (int i = 0; i < 18; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(widget("levelButtons", i)["interactable"], i <= c.lastOpen);
      EXPECT_EQ(widget("levelButtons", i)["active"], true);
      EXPECT_EQ(widget("costToUnlock", i)["active"], i == c.pricedCountry);
      // The badge is the exact opposite of a pressable button, so the priced country has a price
      // but no badge.
      EXPECT_EQ(widget("lockBadges", i)["active"], i > c.lastOpen);
    }
    if (c.pricedCountry >= 0) {
      EXPECT_EQ(state()["labels"]["CountrySelect.costToUnlock[" + std::to_string(c.pricedCountry) + "]"],
                "500");
    }
    run(std::string("press CountrySelect.") + c.probe + "\nframes 20");
    EXPECT_EQ(sceneName(), c.leadsTo);
    // A closed country leaves the screen where it is, so the scene to return to is checked just
    // for presses that lead away.
    if (std::string(c.leadsTo) != "CountrySelect") {
      EXPECT_EQ(state()["vars"]["RewardedAdsScript.scene"], "CountrySelect");
    }
  }
}

TEST_F(CountrySelectTest, TheUnlockOfferOpensAtOnceWithoutAFade) {
  // One frame is enough here, where a fade would still be holding the old scene.
  enter(-1);
  run("press CountrySelect.Russia\nframes 1");
  EXPECT_EQ(sceneName(), "DoYouUnlock");
}

TEST_F(CountrySelectTest, ButtonsDecideOnTheStoredProgressNotTheCopyInMemory) {
  enter(0);
  // The level is stored after the screen has loaded, so store and memory disagree. By the copy, 0,
  // Russia (index 1) would lead to the offer; by the stored 1 it opens.
  run("pref-int levelReached 1\npress CountrySelect.Russia\nframes 20");
  EXPECT_EQ(sceneName(), "Russia") << "Russia is within the stored progress";
  EXPECT_EQ(state()["vars"]["CountrySelect.levelReached"], 0);
}

TEST_F(CountrySelectTest, TheScreenLoadsTheOpenFlagsAndTheProgressIntoMemory) {
  enter(3, "pref-int reachedMoroccoBool 1\npref-int reachedGermanyBool 1\n");
  Json vars = state()["vars"];
  EXPECT_EQ(vars["CountrySelect.levelReached"], 3);
  EXPECT_EQ(vars["CountrySelect.reachedMoroccoBool"], 1);
  EXPECT_EQ(vars["CountrySelect.reachedGermanyBool"], 1);
  // A flag that isn't stored loads as 0, except the first country's, which is 1 without a key.
  EXPECT_EQ(vars["CountrySelect.reachedRussiaBool"], 0);
  EXPECT_EQ(vars["CountrySelect.reachedRomaniaBool"], 1);
  EXPECT_FALSE(state()["prefs"].contains("reachedRomaniaBool")) << "the first country's flag is never stored";
}

class UnlockTest : public CountrySelectTest {
 protected:
  // From the country select to the unlock offer for the next country.
  void offer(int levelReached, int coins) {
    // levelReached may be 0 to 16, as the name after it is looked up below and the last index is
    // 17.
    enter(levelReached, "pref-int coins " + std::to_string(coins) + "\n");
    run("press CountrySelect." + std::string(kNames[levelReached + 1]) + "\nframes 20");
    // A failed ASSERT returns from this helper, not from the test that called it.
    ASSERT_EQ(sceneName(), "DoYouUnlock");
  }
  // In order index, matching the button and price arrays: offer(0, ...) presses Russia, index 1.
  static constexpr const char* kNames[] = {"Romania",  "Russia",     "Germany",   "Colorado", "Norway",
                                           "Thailand", "Utah",       "Peru",      "Morocco",  "Indonesia",
                                           "Canada",   "Madagascar", "Hawaii",    "Japan",    "Philippines",
                                           "NewYork",  "Florida",    "California"};
};

struct Purchase {
  const char* name;
  int levelReached, coins, presses;
  int coinsAfter, levelAfter;
  std::vector<const char*> opened;
  const char* leadsTo;
};

TEST_F(UnlockTest, PaysFromTheWalletAndOpensTheNextCountry) {
  const Purchase cases[] = {
      {"exactly the price", 0, 500, 1, 0, 1, {"reachedRussiaBool"}, "CountrySelect"},
      {"one coin short", 0, 499, 1, 499, 0, {}, "NotEnoughMoneyToUnlock"},
      // The second press comes during the fade-out: the screen takes no more presses.
      {"a second press buys nothing more", 0, 1000, 2, 500, 1, {"reachedRussiaBool"}, "CountrySelect"},
      {"the last country", 16, 1200, 1, 700, 17, {"reachedCaliforniaBool"}, "CountrySelect"},
      // The second press comes during the fade, with nothing left to buy either.
      {"a second press after the last country",
       16,
       1200,
       2,
       700,
       17,
       {"reachedCaliforniaBool"},
       "CountrySelect"},
  };
  for (const Purchase& c : cases) {
    SCOPED_TRACE(c.name);
    start("Menu");
    offer(c.levelReached, c.coins);
    // Two frames after a press the old screen is still fading out, so a second press lands on it.
    for (int i = 0; i < c.presses; ++i) run("press UnlockingLevels.Unlock\nframes 2");
    // Read before waiting for the next scene: the charge, the level and the flag must already be
    // stored during the fade.
    Json s = state();
    EXPECT_EQ(s["prefs"]["coins"], c.coinsAfter);
    EXPECT_EQ(s["vars"]["MenuCoins.copyAllAmountOfCoins"], c.coinsAfter);
    EXPECT_EQ(s["prefs"]["levelReached"], c.levelAfter);
    int flags = 0;
    // Counts keys that begin with "reached", which leaves out "levelReached". The exact count
    // catches a flag opened by mistake, which looking up the expected keys would miss.
    for (auto& [key, value] : s["prefs"].items())
      if (key.rfind("reached", 0) == 0) ++flags;
    EXPECT_EQ(flags, static_cast<int>(c.opened.size()));
    for (const char* key : c.opened) EXPECT_EQ(s["prefs"][key], 1) << key;
    run(std::string("until-scene ") + c.leadsTo + " 1\nframes 1");
    if (std::string(c.leadsTo) == "CountrySelect") {
      EXPECT_EQ(state()["labels"]["CountrySelectCoins.coinText"], std::to_string(c.coinsAfter));
    }
  }
}

TEST_F(UnlockTest, TheBoughtCountryStartsItsLevelAndTheNextOneIsOffered) {
  offer(0, 600);
  run("press UnlockingLevels.Unlock\nuntil-scene CountrySelect 1\nframes 20");
  // The purchase raised the level from 0 to 1, so the price moves to index 2 and index 3 stays
  // closed.
  EXPECT_EQ(widget("costToUnlock", 2)["active"], true);
  EXPECT_EQ(widget("levelButtons", 3)["interactable"], false);
  EXPECT_EQ(state()["vars"]["CountrySelectCoins.updateCoins"], false) << "the refresh was answered";
  run("press CountrySelect.Russia\nuntil-scene Russia 1");
}

// The price lives in one place: every label that names it and the charge follow a changed price
// through the country select, the offer and the not-enough-coins screen.
TEST_F(UnlockTest, EveryPriceLabelAndTheChargeFollowTheOnePrice) {
  // 650 coins would cover 500 but not 700, so a charge still using the old price fails that row. A
  // price of -40 is shown and charged as 0: the purchase succeeds with an empty wallet and adds no
  // coins.
  struct Case {
    int price, coins;
    const char* label;  // as the screens show it
    int coinsAfter;     // -1: too few, refused
  } cases[] = {{500, 600, "500", 100}, {700, 650, "700", -1}, {700, 1000, "700", 300}, {-40, 0, "0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.price) + " with " + std::to_string(c.coins) + " coins");
    start("Menu");
    // Set before the screens load, since their labels are checked as they stand on arrival.
    run("set UnlockingLevels.unlockCost " + std::to_string(c.price));
    offer(0, c.coins);
    Json labels = state()["labels"];
    EXPECT_EQ(labels["UnlockingLevels.priceText"], c.label);
    EXPECT_NE(
        labels["UnlockingLevels.offerText"].get<std::string>().find(std::string("for ") + c.label + " coins"),
        std::string::npos)
        << labels["UnlockingLevels.offerText"];
    run("press UnlockingLevels.Unlock\nframes 40");
    if (c.coinsAfter < 0) {
      ASSERT_EQ(sceneName(), "NotEnoughMoneyToUnlock");
      EXPECT_NE(state()["labels"]["UnlockPriceText.text"].get<std::string>().find(std::string("costs ") +
                                                                                  c.label + " coins"),
                std::string::npos);
      // A refusal takes nothing from the wallet.
      EXPECT_EQ(state()["prefs"]["coins"], c.coins);
    } else {
      ASSERT_EQ(sceneName(), "CountrySelect");
      EXPECT_EQ(state()["prefs"]["coins"], c.coinsAfter);
      EXPECT_EQ(state()["labels"]["CountrySelect.costToUnlock[2]"], c.label) << "the next country's price";
    }
  }
}

}  // namespace
}  // namespace kr::test

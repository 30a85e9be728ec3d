// Adverts in the running game, through the harness with the advert network scripted: the
// interstitial at the fifteenth counted press, coin adverts from the shop, the country select and
// another screen, continues after a death, both requests at once and requests with no advert ready.
#include "platform/ads/local_advert_service.h"
#include "tests/game_fixture.h"

namespace kr::test {
namespace {

using Json = nlohmann::ordered_json;

// Scripts the running game with text commands and checks the Json that state() returns: scene,
// vars, prefs, labels and adverts. A test fixes whether an advert is ready and how it will end,
// raises a request by a button or a flag, then steps frames: in the first the controller shows the
// advert, in the next the scripted result closes it and the following scene loads. Reading state()
// also empties its adverts list, so a check of that list covers just the time since the previous
// read, and the order of reads matters.
class AdvertsTest : public GameTest {
 protected:
  // Goes through state(), so this call uses up the adverts list too. A test that needs both the
  // vars and the adverts of one moment keeps a single state() result and reads both from it.
  Json vars() { return state()["vars"]; }
  // Frames until the scene changes (at most `limit`); the scene then loaded.
  std::string sceneAfter(int limit = 40) {
    // The starting name is taken at the call. If the scene changed before that, or reloads under
    // the same name, no change is seen: all `limit` frames run and the current name comes back.
    // That is why sceneAfter(2) straight after an advert closes works whether or not the new scene
    // is already there.
    std::string from = sceneName();
    for (int i = 0; i < limit && sceneName() == from; ++i) run("frames 1");
    return sceneName();
  }
};

// The press adds one and the controller acts on exactly 15. From 14 the counter reaches 15 and
// returns to 0, with or without an advert ready; from 15 it reaches 16, matches nothing and stays
// there.
TEST_F(AdvertsTest, TheFifteenthCountedPressShowsAnInterstitialAndStartsTheCountAgain) {
  struct Case {
    const char* what;
    int before;  // the counter before the press
    bool ready;
    bool shown;
    int after;
  } cases[] = {
      {"14 to 15 with an advert ready", 14, true, true, 0},
      {"14 to 15 with none ready", 14, false, false, 0},
      {"15 to 16 before any controller saw 15", 15, true, false, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start("Menu");
    run(std::string("ads ready ") + (c.ready ? "true" : "false") + "\nframes 20");
    // Set after the settling frames and directly before the press. With frames in between, the
    // menu's controller would see the 15 of the third case and act on it before the press could
    // make it 16.
    run("set RewardedAdsScript.buttonCounter " + std::to_string(c.before));
    run("press MainMenu.PlayGame\nframes 1");  // its fade-out has begun; this screen's controller looks
    Json s = state();
    EXPECT_EQ(s["vars"]["RewardedAdsScript.buttonCounter"], c.after);
    EXPECT_EQ(s["adverts"], c.shown ? Json::array({"video"}) : Json::array());
    if (c.shown) {
      EXPECT_EQ(s["timeScale"], 0.0);
      // Frames until the close button works, at 60 a second. The cast drops any fraction and the
      // extra frame steps past the limit: 5 seconds would give 301.
      int closable = static_cast<int>(session_->adverts().settings().interstitialSeconds * 60) + 1;
      run("frames " + std::to_string(closable));
      EXPECT_EQ(sceneName(), "Menu") << "the fade-out waits while the advert is on screen";
      run("tap 990 90\nframes 1");  // the close button
      EXPECT_EQ(state()["timeScale"], 1.0);
    }
    EXPECT_EQ(sceneAfter(), "CountrySelect");
    run("frames 30");
    EXPECT_EQ(state()["adverts"], Json::array()) << "one interstitial only";
  }
}

// Coins go from 40 to 140 when the advert finishes, and also when it fails after being ready,
// though a failed one is never listed as shown. A skip pays nothing. Nor does a return to the main
// menu, where the reward flags are cleared all the same.
TEST_F(AdvertsTest, ACoinAdvertPaysOnceOnTheScreenItReturnsToUnlessSkipped) {
  struct Case {
    const char* screen;  // where the coins are asked for
    const char* result;
    const char* after;  // the scene loaded when the advert closes
    int wallet;         // coins afterwards (40 before)
    const char* label;  // the coin label of the screen returned to
  } cases[] = {
      {"ShopScene", "Finished", "ShopScene", 140, "MenuCoins.coinText"},
      {"ShopScene", "Failed", "ShopScene", 140, "MenuCoins.coinText"},
      {"ShopScene", "Skipped", "SkippedAdShop", 40, nullptr},
      {"CountrySelect", "Finished", "CountrySelect", 140, "CountrySelectCoins.coinText"},
      {"CountrySelect", "Failed", "CountrySelect", 140, "CountrySelectCoins.coinText"},
      {"CountrySelect", "Skipped", "SkippedAdShop", 40, nullptr},
      {"Menu", "Finished", "Menu", 40, "MenuCoins.coinText"},
      {"Menu", "Skipped", "SkippedAdShop", 40, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + c.result);
    start("Menu");
    run("pref-int coins 40\nads ready true\nads result " + std::string(c.result));
    if (std::string(c.screen) == "Menu") {
      // No coin button on the main menu: the offer screen's yes, with the menu as the way back.
      run("load NotEnoughMoneyToUnlock\nframes 20\nset RewardedAdsScript.scene \"Menu\"\npress Yes.yes");
    } else {
      run(std::string("load ") + c.screen + "\nframes 20\npress PlusCoins.Plus");
    }
    run("frames 1");  // the controller shows the advert; the scripted result closes it next frame
    // Read between the show and the close. It also empties the list, so the later check for a
    // stacked advert sees new ones only.
    EXPECT_EQ(state()["adverts"],
              std::string(c.result) == "Failed" ? Json::array() : Json::array({"rewardedVideo"}));
    run("frames 1");
    EXPECT_EQ(sceneName(), c.after);
    EXPECT_EQ(faderAlpha(), 1.0f) << "loaded afresh, not yet faded in";
    run("frames 30");
    Json s = state();
    EXPECT_EQ(s["prefs"]["coins"], c.wallet);
    EXPECT_EQ(s["vars"]["MenuCoins.copyAllAmountOfCoins"], c.wallet);
    if (c.label) {
      EXPECT_EQ(s["labels"][c.label], std::to_string(c.wallet));
    }
    EXPECT_EQ(s["vars"]["RewardedAdsScript.rewardCoin"], std::string(c.result) == "Skipped")
        << "a skip leaves the request standing on the skipped screen";
    EXPECT_EQ(s["vars"]["RewardedAdsScript.rewarding"], false);
    EXPECT_EQ(s["vars"]["RewardedAdsScript.rewardingCopy"], false);
    EXPECT_EQ(s["adverts"], Json::array()) << "no advert stacked after the first";
    if (c.wallet != 40) {
      // Visits both screens that pay out. A reward still pending after the first payment would
      // show here as 240 instead of 140.
      run("load ShopScene\nframes 5\nload CountrySelect\nframes 5");
      EXPECT_EQ(state()["prefs"]["coins"], c.wallet) << "credited once";
    }
  }
}

// The skip leaves rewardCoin set, so back in the shop the controller shows the advert without
// another press of the coin button.
TEST_F(AdvertsTest, AfterASkippedCoinAdvertWatchingAgainShowsItAgainAndPays) {
  run("pref-int coins 40\nads ready true\nads result Skipped\nload ShopScene\nframes 20\npress "
      "PlusCoins.Plus");
  run("frames 2");
  EXPECT_EQ(sceneAfter(2), "SkippedAdShop");
  EXPECT_EQ(state()["adverts"], Json::array({"rewardedVideo"}));
  // The new result has to be in place before the shop loads, because the standing request uses it
  // there two frames later.
  run("frames 20\nads result Finished\npress NoWatch.No");  // "Watch again": back to the shop
  EXPECT_EQ(sceneAfter(), "ShopScene");
  run("frames 1");
  EXPECT_EQ(state()["adverts"], Json::array({"rewardedVideo"}));
  run("frames 1");
  // The shop reloads under its own name, so this simply runs both frames and confirms the scene.
  EXPECT_EQ(sceneAfter(2), "ShopScene");
  run("frames 5");
  EXPECT_EQ(state()["prefs"]["coins"], 140);
}

TEST_F(AdvertsTest, BackAfterASkippedAdvertDeclinesIt) {
  // Coins asked for in the shop, a continue on the death screen: Back on the skipped screen
  // returns to the return scene with the request gone, and no advert follows there.
  struct Case {
    const char* scene;
    const char* ask;
    const char* skipped;
    const char* flag;
  } cases[] = {
      {"ShopScene", "PlusCoins.Plus", "SkippedAdShop", "RewardedAdsScript.rewardCoin"},
      {"DeathMenu", "Continue.continueButton", "SkippedAdContinue", "RewardedAdsScript.rewardContinue"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skipped);
    start(c.scene);
    run("set RewardedAdsScript.scene \"ShopScene\"\nads ready true\nads result Skipped\nframes 20");
    run(std::string("press ") + c.ask + "\nframes 2");
    EXPECT_EQ(sceneAfter(2), c.skipped);
    // Were a second advert shown by mistake, it would now finish and have its effect, which the
    // checks after Back would catch.
    run("frames 20\nads result Finished");
    EXPECT_EQ(vars()[c.flag], true) << "a skip leaves the request standing for \"Watch again\"";
    state();  // forget the skipped advert
    run("press Back.BackButton");
    // No frames command lies between the press and this check: the button itself drops the
    // request, before the return scene can load and act on it.
    EXPECT_EQ(vars()[c.flag], false);
    EXPECT_EQ(sceneAfter(), "ShopScene");
    run("frames 60");
    Json s = state();
    EXPECT_EQ(s["adverts"], Json::array()) << "declined: no second advert";
    EXPECT_EQ(s["scene"]["name"], "ShopScene") << "and no way back into the run";
  }
}

// Call dieAfterTheFirstCheckpoint() first: it fills checkpoint_, which
// expectAtTheCheckpointWithTheRunsCoins() compares the ball with after the continue.
class ContinueTest : public AdvertsTest {
 protected:
  // A run in Romania past its first checkpoint with 35 coins, ended by a fall: the death screen.
  void dieAfterTheFirstCheckpoint() {
    start("Romania");
    run("frames 1\nads ready true");
    checkpoint_ = object("CheckPoint1").position();
    // Puts the ball 1.5 short of the checkpoint and drives it through along z. The assertion below
    // confirms that the crossing was recorded, without which a continue would have no checkpoint
    // to return to.
    run("place Player 0 0.5 " + std::to_string(checkpoint_.z - 1.5f) + "\npush Player 0 0 20\nframes 8");
    ASSERT_EQ(vars()["CheckPoint.reachedPoint"][2], checkpoint_.z);
    run("set DeathMenuCoins.coinCopy 35\ninvoke GameManager.EndGame\nuntil-scene DeathMenu 2\nframes 20");
  }
  void expectAtTheCheckpointWithTheRunsCoins() {
    ASSERT_EQ(sceneName(), "Romania");
    glm::vec3 at = object("Player").body->position();
    // Only x and z are compared; the height is left free.
    EXPECT_NEAR(at.x, checkpoint_.x, 1e-3);
    EXPECT_NEAR(at.z, checkpoint_.z, 1e-3);
    Json v = vars();
    EXPECT_EQ(v["DeathMenuCoins.coinCopy"], 35);
    EXPECT_EQ(v["PlayerCollision.aux"], true);
    EXPECT_EQ(v["RewardedAdsScript.rewardContinue"], false);
    EXPECT_EQ(v["RewardedAdsScript.PlCheckPAfterPressContinue"], false) << "used by the level start";
  }
  glm::vec3 checkpoint_{0.0f};
};

TEST_F(ContinueTest, AWatchedOrFailedAdvertContinuesFromTheCheckpoint) {
  for (const char* result : {"Finished", "Failed"}) {
    SCOPED_TRACE(result);
    dieAfterTheFirstCheckpoint();
    run(std::string("ads result ") + result + "\npress Continue.continueButton\nframes 2");
    EXPECT_EQ(sceneAfter(2), "Romania");
    // Gives the level start time to place the ball and use up its continue flag before both are
    // checked.
    run("frames 2");
    expectAtTheCheckpointWithTheRunsCoins();
  }
}

TEST_F(ContinueTest, ASkippedContinueCanBeWatchedAgainFromTheSkippedScreen) {
  dieAfterTheFirstCheckpoint();
  run("ads result Skipped\npress Continue.continueButton\nframes 2");
  EXPECT_EQ(sceneAfter(2), "SkippedAdContinue");
  run("frames 20");
  Json s = state();
  EXPECT_EQ(s["vars"]["RewardedAdsScript.rewardContinue"], true);
  EXPECT_EQ(s["adverts"], Json::array({"rewardedVideo"}));
  run("frames 30");
  EXPECT_EQ(state()["adverts"], Json::array()) << "the skipped screen asks for nothing by itself";
  // The request still stands, so the death screen shows the advert by itself: the two frames after
  // it loads are the show and the close.
  run("ads result Finished\npress SceneFader.FadeTo");  // "Watch again", by way of the death screen
  EXPECT_EQ(sceneAfter(), "DeathMenu");
  run("frames 2");
  EXPECT_EQ(sceneAfter(2), "Romania");
  run("frames 2");
  expectAtTheCheckpointWithTheRunsCoins();
}

// The coin request is set by hand beside the continue, and one finished advert grants both. The
// level loads rather than the return scene, and the coins stay pending in `rewarding` until the
// shop turns 40 into 140.
TEST_F(ContinueTest, BothRequestsAtOnceShareOneAdvertAndTheLevelWins) {
  dieAfterTheFirstCheckpoint();
  run("pref-int coins 40\nset RewardedAdsScript.scene \"ShopScene\"\nset RewardedAdsScript.rewardCoin true");
  run("ads result Finished\npress Continue.continueButton\nframes 1");
  EXPECT_EQ(state()["adverts"], Json::array({"rewardedVideo"})) << "the second show of the frame is ignored";
  run("frames 1");
  EXPECT_EQ(sceneAfter(2), "Romania");
  run("frames 2");
  expectAtTheCheckpointWithTheRunsCoins();
  Json v = vars();
  EXPECT_EQ(v["RewardedAdsScript.rewardCoin"], false);
  EXPECT_EQ(v["RewardedAdsScript.rewarding"], true) << "the coins wait for the shop's counter";
  run("load ShopScene\nframes 3");
  EXPECT_EQ(state()["prefs"]["coins"], 140);
}

// The kind of request picks the screen, not the place it came from: coins lead to FailedAdShop
// from either screen, a continue to FailedAdContinue.
TEST_F(AdvertsTest, ARequestWithNoAdvertReadyGoesToItsNoAdvertScreenAndIsDropped) {
  struct Case {
    const char* screen;
    const char* press;
    const char* flag;
    const char* after;
  } cases[] = {
      {"DeathMenu", "Continue.continueButton", "RewardedAdsScript.rewardContinue", "FailedAdContinue"},
      {"NotEnoughMoneyToBuy", "Yes.yes", "RewardedAdsScript.rewardCoin", "FailedAdShop"},
      {"CountrySelect", "PlusCoins.Plus", "RewardedAdsScript.rewardCoin", "FailedAdShop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    start("Menu");
    run(std::string("ads ready false\nload ") + c.screen + "\nframes 20\npress " + c.press + "\nframes 1");
    EXPECT_EQ(sceneAfter(1), c.after) << "at once, without a fade-out";
    // Time enough for a request that was still standing to act; scene, flag and advert list must
    // all stay quiet.
    run("frames 30");
    Json s = state();
    EXPECT_EQ(s["scene"]["name"], c.after);
    EXPECT_EQ(s["vars"][c.flag], false);
    EXPECT_EQ(s["adverts"], Json::array());
  }
}

// Status 2 marks a refused line. The four cover an unknown ready value, an unknown result, an
// unknown subcommand and a missing argument.
TEST_F(AdvertsTest, TheAdsCommandsRefuseWhatTheyDoNotKnow) {
  for (const char* line : {"ads ready maybe", "ads result Later", "ads show video", "ads ready"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(status(line), 2);
  }
}

}  // namespace
}  // namespace kr::test

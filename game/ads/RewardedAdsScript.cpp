// The ad controller: the per-frame rule, the two displays and what a closed advert grants.
#include "game/ads/RewardedAdsScript.h"

#include <algorithm>
#include <cctype>

#include "game/screens/navigation.h"
#include "game/screens/scene_names.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

constexpr int kInterstitialAt = 15;

constexpr const Exit& kNoAdvertForCoins = exitNamed("no advert for coins");
constexpr const Exit& kNoAdvertForAContinue = exitNamed("no advert for a continue");
constexpr const Exit& kCoinsPaid = exitNamed("coins paid");
constexpr const Exit& kContinuePaid = exitNamed("a continue paid");
constexpr const Exit& kCoinAdvertSkipped = exitNamed("a coin advert skipped");
constexpr const Exit& kContinueAdvertSkipped = exitNamed("a continue advert skipped");

// The game identifier from the settings file, or the built-in one (with a line saying why).
std::string gameIdFromSettings(Engine& engine, const std::string& builtIn) {
  const auto& settings = engine.settings();
  if (!settings.contains("adverts") || !settings["adverts"].is_object() ||
      !settings["adverts"].contains("gameId"))
    return builtIn;
  const auto& id = settings["adverts"]["gameId"];
  std::string text = id.is_string() ? id.get<std::string>() : "";
  if (!text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
    return text;
  engine.log().write("The advert setting \"gameId\" must be a string of digits, not " + id.dump() +
                     "; the game uses " + builtIn + ".");
  return builtIn;
}

}  // namespace

void RewardedAdsScript::describe(TypeBuilder<RewardedAdsScript>& t) {
  t.field("testMode", &RewardedAdsScript::testMode);
  t.handler("DisplayInterstitialVideoAd", &RewardedAdsScript::DisplayInterstitialVideoAd);
  t.handler("DisplayRewardedVideoAd", &RewardedAdsScript::DisplayRewardedVideoAd);
}

void RewardedAdsScript::onActivate() {
  playStoreID = gameIdFromSettings(engine(), kDefaultGameId);
  AdvertService* ads = engine().adverts();
  if (!ads) return;  // an engine without adverts: never ready, so requests take the no-advert screens
  registration_ = ads->addListener(*this);
  ads->initialize(playStoreID, testMode);
}

void RewardedAdsScript::update() {
  auto& s = state(engine()).RewardedAdsScript;
  if (s.buttonCounter == kInterstitialAt) {
    DisplayInterstitialVideoAd();
    s.buttonCounter = 0;
  }
  if (s.rewardCoin) DisplayRewardedVideoAd();
  // Asked again in the same frame when both requests stand; the service ignores the second show.
  if (s.rewardContinue) DisplayRewardedVideoAd();
}

bool RewardedAdsScript::advertReady() const {
  AdvertService* ads = engine().adverts();
  return ads && ads->isReady();
}

void RewardedAdsScript::DisplayInterstitialVideoAd() {
  if (advertReady()) engine().adverts()->show(interstitialVideo);
}

void RewardedAdsScript::DisplayRewardedVideoAd() {
  if (advertReady()) {
    // The requests stay up: every frame asks again until the advert's finish ends them.
    engine().adverts()->show(rewardedVideoAd);
    return;
  }
  auto& s = state(engine()).RewardedAdsScript;
  if (s.rewardCoin) {
    leave(*this, nullptr, kNoAdvertForCoins);
    s.rewardCoin = false;
  }
  if (s.rewardContinue) {
    leave(*this, nullptr, kNoAdvertForAContinue);
    s.rewardContinue = false;
  }
}

void RewardedAdsScript::onAdvertFinish(const std::string& /*placement*/, AdvertResult result) {
  // The placement is not looked at: an interstitial's result passes the same way, and with no
  // request standing it changes nothing.
  auto& s = state(engine()).RewardedAdsScript;
  switch (result) {
    case AdvertResult::Finished:
    case AdvertResult::Failed:  // a failed advert pays as a watched one does; only a skip withholds
      if (s.rewardCoin) {
        std::string back = returnSceneOrMenu(engine());
        leave(*this, nullptr, kCoinsPaid);
        if (back == scenes::kShop) s.rewarding = true;
        if (back == scenes::kCountrySelect) s.rewardingCopy = true;
        s.rewardCoin = false;
        state(engine()).CountrySelectCoins.updateCoins = true;
        state(engine()).MenuCoins.updateCoins = true;
      }
      if (s.rewardContinue) {
        leave(*this, nullptr, kContinuePaid);  // back in the run, at the last checkpoint
        s.rewardContinue = false;
      }
      break;
    case AdvertResult::Skipped:
      // The requests stand: the next controller to run asks for the advert again.
      if (s.rewardCoin) leave(*this, nullptr, kCoinAdvertSkipped);
      if (s.rewardContinue) leave(*this, nullptr, kContinueAdvertSkipped);
      break;
    default:
      break;
  }
}

}  // namespace kr::game

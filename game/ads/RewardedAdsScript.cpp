// The ad controller: the per-frame rule, the two displays and what a closed advert grants.
#include "game/ads/RewardedAdsScript.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "game/flow/navigation.h"
#include "game/model/advert_request.h"
#include "game/model/scene_names.h"
#include "game/model/wallet.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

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
  AdvertRequest request(engine());
  if (request.interstitialDue()) {
    DisplayInterstitialVideoAd();
    request.restartCount();
  }
  if (request.coinsAsked()) DisplayRewardedVideoAd();
  // Asked again in the same frame when both requests stand; the service ignores the second show.
  if (request.continueAsked()) DisplayRewardedVideoAd();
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
  AdvertRequest request(engine());
  if (request.coinsAsked()) {
    leave(*this, nullptr, kNoAdvertForCoins);
    request.endCoins();
  }
  if (request.continueAsked()) {
    leave(*this, nullptr, kNoAdvertForAContinue);
    request.endContinue();
  }
}

void RewardedAdsScript::onAdvertFinish(const std::string& /*placement*/, AdvertResult result) {
  // The placement is not looked at: an interstitial's result passes the same way, and with no
  // request standing it changes nothing.
  AdvertRequest request(engine());
  switch (result) {
    case AdvertResult::Finished:
    case AdvertResult::Failed:  // a failed advert pays as a watched one does; only a skip withholds
      if (request.coinsAsked()) {
        std::string back = request.returnSceneOrMenu();
        leave(*this, nullptr, kCoinsPaid);
        if (back == scenes::kShop) request.markCoinReward(CoinReward::Menu);
        if (back == scenes::kCountrySelect) request.markCoinReward(CoinReward::CountrySelect);
        request.endCoins();
        Wallet wallet(engine());
        wallet.askToShow(WalletLabel::CountrySelect);
        wallet.askToShow(WalletLabel::Menu);
      }
      if (request.continueAsked()) {
        leave(*this, nullptr, kContinuePaid);  // back in the run, at the last checkpoint
        request.endContinue();
      }
      break;
    case AdvertResult::Skipped:
      // The requests stand: the next controller to run asks for the advert again.
      if (request.coinsAsked()) leave(*this, nullptr, kCoinAdvertSkipped);
      if (request.continueAsked()) leave(*this, nullptr, kContinueAdvertSkipped);
      break;
    default:
      break;
  }
}

}  // namespace kr::game

// The ad controller: shows an interstitial when the count of counted presses and run ends reaches
// 15, shows a rewarded advert while a coin or continue request stands, and grants what a watched
// advert earns. All it keeps is cross-scene state, so any controller carries on another's request.
#pragma once
#include <string>

#include "platform/ads/advert_service.h"
#include "platform/core/type_registry.h"

namespace kr::game {

class RewardedAdsScript : public Behaviour, public AdvertListener {
 public:
  static constexpr const char* kDefaultGameId = "4806213";

  static void describe(TypeBuilder<RewardedAdsScript>& t);

  void onActivate() override;
  void update() override;

  void DisplayInterstitialVideoAd();
  void DisplayRewardedVideoAd();

  void onAdvertsReady(const std::string&) override {}
  void onAdvertsError(const std::string&) override {}
  void onAdvertStart(const std::string&) override {}
  void onAdvertFinish(const std::string& placement, AdvertResult result) override;

  std::string playStoreID = kDefaultGameId;  // the settings file's "adverts"/"gameId" replaces it
  std::string interstitialVideo = "video";
  std::string rewardedVideoAd = "rewardedVideo";
  bool testMode = false;

 private:
  bool advertReady() const;
  // Ends with this behaviour, so the service can never call a controller whose scene has gone.
  AdvertService::Registration registration_;
};

}  // namespace kr::game

// The advert request: the count of counted presses and run ends towards the interstitial
// (`RewardedAdsScript.buttonCounter`), the standing requests for a coin or a continue advert
// (`rewardCoin`, `rewardContinue`), the coin rewards that wait for the next screen's wallet label
// (`rewarding` for the shop's, `rewardingCopy` for the country select's) and the return scene
// (`RewardedAdsScript.scene`). The only code that writes them.
#pragma once
#include <optional>
#include <string>

namespace kr {
class Engine;
}

namespace kr::game {

// Which wallet label credits a watched coin advert: the menus' (the shop) or the country select's.
enum class CoinReward { Menu, CountrySelect };

class AdvertRequest {
 public:
  static constexpr int kInterstitialAt = 15;

  explicit AdvertRequest(Engine& engine) : engine_(engine) {}

  // One more counted press or run end; the count stops at the top of the range.
  void count();
  // The count stands at the interstitial's (equal, not beyond: a count past it shows none).
  bool interstitialDue() const;
  void restartCount();

  void askForCoins();
  void askForContinue();
  bool coinsAsked() const;
  bool continueAsked() const;
  // A request ends: paid, or no advert to show.
  void endCoins();
  void endContinue();
  // Leaving an advert offer: neither request stands any more.
  void decline();

  // The screen to come back to after an offer or an advert; the main menu while none is recorded,
  // since a load of no scene would leave the screen covered for good.
  void setReturnScene(const std::string& scene);
  std::string returnSceneOrMenu() const;

  // A watched coin advert waits for that label to credit it.
  void markCoinReward(CoinReward label);
  // The coins that label is to credit, once (the mark is lowered); none when nothing waits.
  std::optional<int> takeCoinReward(CoinReward label);

 private:
  Engine& engine_;
};

}  // namespace kr::game

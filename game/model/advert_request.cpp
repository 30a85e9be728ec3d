/*
 * Works on the advert variables in the engine's cross-scene state. An AdvertRequest holds just the
 * engine reference, so separate instances for one engine share the same counter, requests, marks
 * and return scene.
 */
#include "game/model/advert_request.h"

#include <climits>

#include "game/model/cross_scene_state.h"
#include "game/model/scene_names.h"

namespace kr::game {
namespace {

auto& vars(Engine& engine) {
  return state(engine).RewardedAdsScript;
}

}  // namespace

void AdvertRequest::count() {
  int& counter = vars(engine_).buttonCounter;
  // Incrementing a signed int at INT_MAX would be undefined behaviour.
  if (counter < INT_MAX) ++counter;
}

bool AdvertRequest::interstitialDue() const {
  // Two counts without a check between them can step from 14 to 16 and miss it.
  return vars(engine_).buttonCounter == kInterstitialAt;
}

void AdvertRequest::restartCount() {
  vars(engine_).buttonCounter = 0;
}

void AdvertRequest::askForCoins() {
  vars(engine_).rewardCoin = true;
}
void AdvertRequest::askForContinue() {
  vars(engine_).rewardContinue = true;
}
bool AdvertRequest::coinsAsked() const {
  return vars(engine_).rewardCoin;
}
bool AdvertRequest::continueAsked() const {
  return vars(engine_).rewardContinue;
}
void AdvertRequest::endCoins() {
  vars(engine_).rewardCoin = false;
}
void AdvertRequest::endContinue() {
  vars(engine_).rewardContinue = false;
}
void AdvertRequest::decline() {
  endCoins();
  endContinue();
}

void AdvertRequest::setReturnScene(const std::string& scene) {
  vars(engine_).scene = scene;
}

std::string AdvertRequest::returnSceneOrMenu() const {
  const OptionalString& scene = vars(engine_).scene;
  return scene && !scene->empty() ? *scene : std::string(scenes::kMenu);
}

// The mark is a flag, so marking twice before a take pays rewardCoins once: 100 at its launch
// value, not 200.
void AdvertRequest::markCoinReward(CoinReward label) {
  (label == CoinReward::Menu ? vars(engine_).rewarding : vars(engine_).rewardingCopy) = true;
}

std::optional<int> AdvertRequest::takeCoinReward(CoinReward label) {
  // A reference, so lowering it below clears the stored mark.
  bool& mark = label == CoinReward::Menu ? vars(engine_).rewarding : vars(engine_).rewardingCopy;
  if (!mark) return std::nullopt;
  mark = false;
  return vars(engine_).rewardCoins;
}

}  // namespace kr::game

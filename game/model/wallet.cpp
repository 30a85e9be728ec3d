/*
 * Holds the coin balance in the store and in one in-memory mirror, and passes refresh requests to
 * the labels as flags in the shared state. Earning and spending compute from the mirror, while
 * covers and stored ask the store, so load should bring the mirror up to date before coins move.
 */
#include "game/model/wallet.h"

#include <climits>

#include "game/model/cross_scene_state.h"
#include "game/model/mirror.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

bool& requestOf(CrossSceneState& s, WalletLabel label) {
  switch (label) {
    case WalletLabel::Run:
      return s.PlayingCoins.updateCoins;
    case WalletLabel::Menu:
      return s.MenuCoins.updateCoins;
    case WalletLabel::CountrySelect:
      break;
  }
  return s.CountrySelectCoins.updateCoins;
}

}  // namespace

int saturatingAdd(int a, int b) {
  // Adds in 64 bits so the sum itself cannot wrap: 2147483647 + 1 is seen as too large and comes
  // back as 2147483647.
  long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

int Wallet::stored() const {
  return peek(engine_.prefs(), kKey, state(engine_).MenuCoins.copyAllAmountOfCoins);
}

void Wallet::load() {
  kr::game::load(engine_.prefs(), kKey, state(engine_).MenuCoins.copyAllAmountOfCoins);
}

void Wallet::earn(int coins) {
  int& mirror = state(engine_).MenuCoins.copyAllAmountOfCoins;
  store(engine_.prefs(), kKey, mirror, saturatingAdd(mirror, coins));
}

bool Wallet::covers(int price) const {
  return stored() >= price;
}

void Wallet::spend(int price) {
  int& mirror = state(engine_).MenuCoins.copyAllAmountOfCoins;
  // Widened like saturatingAdd. The price is not checked against the balance here, so callers ask
  // covers first.
  const long long rest = static_cast<long long>(mirror) - price;
  store(engine_.prefs(), kKey, mirror,
        static_cast<int>(rest < INT_MIN   ? INT_MIN
                         : rest > INT_MAX ? INT_MAX
                                          : rest));
}

void Wallet::askToShow(WalletLabel label) {
  requestOf(state(engine_), label) = true;
}

bool Wallet::takeShowRequest(WalletLabel label) {
  // Held by reference, so lowering it changes the shared flag and the next call returns false.
  bool& request = requestOf(state(engine_), label);
  if (!request) return false;
  request = false;
  return true;
}

}  // namespace kr::game

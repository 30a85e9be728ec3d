// The wallet: the coins owned, stored under "coins" and mirrored in memory.
#pragma once
#include <climits>

namespace kr::game {

inline constexpr const char* kWalletKey = "coins";

// Coin sums stop at the 32-bit limits instead of wrapping round to a negative wallet.
inline int addCoins(int wallet, int amount) {
  long long sum = static_cast<long long>(wallet) + amount;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

}  // namespace kr::game

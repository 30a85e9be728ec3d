// The wallet: the coins owned, stored under "coins" and mirrored in memory.
#pragma once
#include <climits>

namespace kr::game {

inline constexpr const char* kWalletKey = "coins";

// Sums of stored numbers stop at the 32-bit limits instead of wrapping round (a hand-edited store
// may hold anything).
inline int saturatingAdd(int a, int b) {
  long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

inline int addCoins(int wallet, int amount) {
  return saturatingAdd(wallet, amount);
}

}  // namespace kr::game

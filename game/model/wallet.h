// The wallet: the coins owned, stored under "coins" and mirrored in memory
// (`MenuCoins.copyAllAmountOfCoins`), and the requests that a wallet label show it afresh. The only
// code that writes them. A stored wallet is never trusted to be sane: sums stop at the 32-bit limits.
#pragma once

namespace kr {
class Engine;
}

namespace kr::game {

// The labels that show the wallet, each with its refresh request: the run's coin label
// (`PlayingCoins.updateCoins`), the menus' (`MenuCoins.updateCoins`) and the country select's
// (`CountrySelectCoins.updateCoins`).
enum class WalletLabel { Run, Menu, CountrySelect };

class Wallet {
 public:
  static constexpr const char* kKey = "coins";

  explicit Wallet(Engine& engine) : engine_(engine) {}

  // The wallet as stored, the mirror as the default.
  int stored() const;
  // The mirror takes the stored wallet (an absent key leaves it as it is).
  void load();
  // Coins in (a coin on the course, a watched advert): added to the mirror and stored.
  void earn(int coins);
  // Whether the stored wallet holds the price.
  bool covers(int price) const;
  // A payment: taken off the mirror and stored.
  void spend(int price);

  // Asks that label to show the wallet afresh; it answers on its next frame.
  void askToShow(WalletLabel label);
  // Whether that label was asked to show the wallet, once: the request is lowered.
  bool takeShowRequest(WalletLabel label);

 private:
  Engine& engine_;
};

// a + b, stopping at the 32-bit limits instead of wrapping round.
int saturatingAdd(int a, int b);

}  // namespace kr::game

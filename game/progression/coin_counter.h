// The procedure both menu coin counters share (MenuCoins and CountrySelectCoins): show the wallet,
// and credit a watched coin advert once. They differ only in the flags they answer to.
#pragma once

namespace kr {
class Engine;
struct Label;
}  // namespace kr

namespace kr::game {

// The label shows the stored wallet.
void showWallet(Engine& engine, Label* coinText);
// On activation: the label first (the wallet as stored), then the wallet is loaded into memory.
void activateCoinCounter(Engine& engine, Label* coinText);
// Once a frame: a pending reward is added to the wallet and stored (the label waits for the
// refresh request, which the advert raises together with the reward); then a refresh request is
// answered. Each flag is lowered by the counter that acts on it, so a reward is credited once.
void stepCoinCounter(Engine& engine, Label* coinText, bool& rewardFlag, bool& refreshFlag);

}  // namespace kr::game

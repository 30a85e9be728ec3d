#include "game/run/CoinPickup.h"

#include "game/progression/mirror.h"
#include "game/progression/wallet.h"
#include "game/run/PlayerCollision.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {

void CoinPickup::describe(TypeBuilder<CoinPickup>& t) {
  t.field("playerCollision", &CoinPickup::playerCollision);
}

void CoinPickup::onActivate() {
  load(engine().prefs(), kWalletKey, state(engine()).MenuCoins.copyAllAmountOfCoins);
}

void CoinPickup::onTriggerEnter(Object& other) {
  if (other.tag() != "Player") return;
  CrossSceneState& s = state(engine());
  s.PlayerCollision.playCoinPickUp = true;
  if (playerCollision) playerCollision->Play();
  // Once the run's exit has begun (a restart or menu fading out) the coin is the wallet's alone:
  // the tally already belongs to the next run.
  if (!s.Run.tallyClosed) s.DeathMenuCoins.coinCopy = addCoins(s.DeathMenuCoins.coinCopy, kValue);
  store(engine().prefs(), kWalletKey, s.MenuCoins.copyAllAmountOfCoins,
        addCoins(s.MenuCoins.copyAllAmountOfCoins, kValue));
  s.PlayingCoins.updateCoins = true;
  engine().destroy(object());
}

}  // namespace kr::game

#include "game/run/CoinPickup.h"

#include "game/model/next_run.h"
#include "game/model/wallet.h"
#include "game/run/PlayerCollision.h"
#include "platform/core/engine.h"

namespace kr::game {

void CoinPickup::describe(TypeBuilder<CoinPickup>& t) {
  t.field("playerCollision", &CoinPickup::playerCollision);
}

void CoinPickup::onActivate() {
  Wallet(engine()).load();
}

void CoinPickup::onTriggerEnter(Object& other) {
  if (other.tag() != "Player") return;
  NextRun run(engine());
  Wallet wallet(engine());
  run.pendSound(RunSound::CoinPickUp);
  if (playerCollision) playerCollision->Play();
  // Once the run's exit has begun (a restart or menu fading out) the coin is the wallet's alone:
  // the tally already belongs to the next run.
  run.collect(kValue);
  wallet.earn(kValue);
  wallet.askToShow(WalletLabel::Run);
  engine().destroy(object());
}

}  // namespace kr::game

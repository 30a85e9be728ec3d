/*
 * Files a coin request through AdvertRequest; unlike PlusCoins, it sets no return scene itself.
 */
#include "game/screens/Yes.h"

#include "game/model/advert_request.h"
#include "platform/core/engine.h"

namespace kr::game {

void Yes::describe(TypeBuilder<Yes>& t) {
  t.handler("yes", &Yes::yes);
}

void Yes::yes() {
  AdvertRequest(engine()).askForCoins();
}

}  // namespace kr::game

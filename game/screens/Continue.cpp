/*
 * The button only files a request for the advert; the level is not reloaded from here.
 */
#include "game/screens/Continue.h"

#include "game/model/advert_request.h"
#include "platform/core/engine.h"

namespace kr::game {

void Continue::describe(TypeBuilder<Continue>& t) {
  t.handler("continueButton", &Continue::continueButton);
}

void Continue::continueButton() {
  AdvertRequest(engine()).askForContinue();
}

}  // namespace kr::game

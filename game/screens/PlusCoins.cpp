/*
 * Files a coin advert request together with the scene to return to, both through one
 * AdvertRequest.
 */
#include "game/screens/PlusCoins.h"

#include "game/flow/SceneFader.h"
#include "game/model/advert_request.h"
#include "game/model/scene_names.h"
#include "game/screens/ScreenExit.h"
#include "platform/core/engine.h"

namespace kr::game {

void PlusCoins::describe(TypeBuilder<PlusCoins>& t) {
  t.field("sceneFader", &PlusCoins::sceneFader);
  t.handler("Plus", &PlusCoins::Plus);
  // Adds the "PlusCoins." exit rows; Plus is bound separately because it leaves no screen itself.
  describeExits(t, "PlusCoins");
}

void PlusCoins::Plus() {
  AdvertRequest adverts(engine());
  adverts.setReturnScene(engine().activeSceneName());
  adverts.askForCoins();
}

}  // namespace kr::game

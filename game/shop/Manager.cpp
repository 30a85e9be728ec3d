/*
 * Binds the look lists to their scene field names and words the owner's name that the dressing
 * code hands to chooseLook for its log lines.
 */
#include "game/shop/Manager.h"

namespace kr::game {

void Manager::describe(TypeBuilder<Manager>& t) {
  t.field("playerMaterial", &Manager::playerMaterial);
  t.field("playerTextures", &Manager::playerTextures);
  t.field("playerColors", &Manager::playerColors);
  t.field("playerTrails", &Manager::playerTrails);
  t.field("boyMaterial", &Manager::boyMaterial);
  t.field("boyTextures", &Manager::boyTextures);
}

std::string Manager::describeOwner() const {
  return "the Manager on \"" + object().name() + "\"";
}

}  // namespace kr::game

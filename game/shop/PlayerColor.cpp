#include "game/shop/PlayerColor.h"

#include "game/shop/Manager.h"
#include "game/shop/selection.h"

namespace kr::game {

void PlayerColor::describe(TypeBuilder<PlayerColor>& t) {
  t.field("manager", &PlayerColor::manager);
  t.field("player", &PlayerColor::player);
}

void PlayerColor::onActivate() {
  if (!manager) {
    engine().log().write("PlayerColor on \"" + object().name() +
                         "\" has no Manager; the ball keeps its look.");
    return;
  }
  Manager& m = *manager;
  // Each key is read just before its use, with its mirror as the default.
  if (m.playerMaterial) {
    if (auto* colour = chooseLook(engine(), m.playerColors, Looks(engine()).selectedIndex(Category::Colour),
                                  Category::Colour, m.describeOwner()))
      m.playerMaterial->color = *colour;
    if (auto* texture =
            chooseLook(engine(), m.playerTextures, Looks(engine()).selectedIndex(Category::Texture),
                       Category::Texture, m.describeOwner())) {
      m.playerMaterial->texture = *texture;
      m.playerMaterial->textureId = 0;  // the renderer looks the new name up
    }
  }
  // Every trail goes out first, so one left on in the scene cannot show beside the chosen one.
  for (Object* trail : m.playerTrails)
    if (trail) trail->setActive(false);
  Object* const* chosen = chooseLook(engine(), m.playerTrails, Looks(engine()).selectedIndex(Category::Trail),
                                     Category::Trail, m.describeOwner());
  if (!chosen || !*chosen) return;
  Object& trail = **chosen;
  if (player) trail.setPosition(player->position());
  if (trail.trail) trail.trail->points.clear();
  trail.setActive(true);
}

}  // namespace kr::game

/*
 * Takes the selected clothes texture from the Manager's list and puts it on the Manager's boy
 * parts on activation; with no Manager or no texture the parts stay as they are.
 */
#include "game/shop/BoyColor.h"

#include "game/shop/Manager.h"
#include "game/shop/selection.h"

namespace kr::game {

void BoyColor::describe(TypeBuilder<BoyColor>& t) {
  t.field("manager", &BoyColor::manager);
}

void BoyColor::onActivate() {
  if (!manager) {
    engine().log().write("BoyColor on \"" + object().name() +
                         "\" has no Manager; the boy keeps his clothes.");
    return;
  }
  const std::string* texture =
      chooseLook(engine(), manager->boyTextures, Looks(engine()).selectedIndex(Category::Clothes),
                 Category::Clothes, manager->describeOwner());
  if (!texture) return;
  for (MeshPart* part : manager->boyMaterial) {
    if (!part) continue;
    part->texture = *texture;
    // Reset along with the path, so the part does not keep the id that went with its previous
    // texture.
    part->textureId = 0;
  }
}

}  // namespace kr::game

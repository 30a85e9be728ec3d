/*
 * Keeps the shop's preview images in step with the stored selection by polling it. Each frame
 * update reads the selected index of the four categories and compares the set with the one last
 * drawn; on a difference apply resolves the indices through chooseLook and changes the images that
 * are bound. The buy handlers need not notify it, since the two meet only in the stored selection.
 */
#include "game/shop/ShopPreview.h"

#include "game/shop/Manager.h"
#include "game/shop/selection.h"

namespace kr::game {

void ShopPreview::describe(TypeBuilder<ShopPreview>& t) {
  t.field("manager", &ShopPreview::manager);
  t.field("ball", &ShopPreview::ball);
  t.field("trail", &ShopPreview::trail);
  t.field("outfit", &ShopPreview::outfit);
}

void ShopPreview::update() {
  if (!manager) return;
  std::array<int, 4> selection{};
  for (size_t c = 0; c < selection.size(); ++c)
    selection[c] = Looks(engine()).selectedIndex(static_cast<Category>(c));
  // Only a change is drawn, so an index outside its looks is logged once, not every frame.
  if (drawn_ && selection == shown_) return;
  apply(selection);
  shown_ = selection;
  drawn_ = true;
}

void ShopPreview::apply(const std::array<int, 4>& selection) {
  Manager& m = *manager;
  const std::string owner = m.describeOwner();
  auto index = [&](Category c) { return selection[static_cast<size_t>(c)]; };
  if (ball) {
    if (auto* colour = chooseLook(engine(), m.playerColors, index(Category::Colour), Category::Colour, owner))
      ball->color = *colour;
    if (auto* texture =
            chooseLook(engine(), m.playerTextures, index(Category::Texture), Category::Texture, owner)) {
      ball->texture = *texture + kBallView;
      ball->textureId = 0;
    }
  }
  if (trail) {
    Object* const* chosen =
        chooseLook(engine(), m.playerTrails, index(Category::Trail), Category::Trail, owner);
    const TrailPart* ribbon = chosen && *chosen ? (*chosen)->trail.get() : nullptr;
    if (ribbon) trail->color = ribbon->color;
    // Entry 0 of the trails is an object without a ribbon, so choosing it hides the image, as does
    // a null entry or an empty list.
    trail->object->setActive(ribbon != nullptr);
  }
  if (outfit) {
    if (auto* texture =
            chooseLook(engine(), m.boyTextures, index(Category::Clothes), Category::Clothes, owner)) {
      outfit->texture = *texture + kShirtView;
      outfit->textureId = 0;
    }
  }
}

}  // namespace kr::game

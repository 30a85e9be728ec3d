/*
 * Refills the cross-scene state from the stored preferences whenever the menu activates, so later
 * scenes read the saved level progress and look from there. Its leaving buttons come from the exit
 * table, and only quitting has a handler of its own.
 */
#include "game/screens/MainMenu.h"

#include "game/progression/progress.h"
#include "game/screens/SceneFader.h"
#include "game/screens/ScreenExit.h"
#include "game/screens/scene_names.h"
#include "game/shop/item_catalogue.h"
#include "platform/core/engine.h"

namespace kr::game {

void MainMenu::describe(TypeBuilder<MainMenu>& t) {
  t.field("sceneFader", &MainMenu::sceneFader);
  describeExits(t, "MainMenu");
  t.handler("QuitGame", &MainMenu::QuitGame);
}

void MainMenu::onActivate() {
  PreferenceStore& prefs = engine().prefs();
  CrossSceneState& s = state(engine());
  load(prefs, kLevelReachedKey, s.CountrySelect.levelReached);
  // The enum value serves as the position in kCategories, so the two must keep the same order.
  load(prefs, kCategories[static_cast<size_t>(Category::Colour)].indexKey, s.PlayerColor.ColorIndex);
  load(prefs, kCategories[static_cast<size_t>(Category::Texture)].indexKey, s.PlayerColor.TextureIndex);
  load(prefs, kCategories[static_cast<size_t>(Category::Trail)].indexKey, s.PlayerColor.TrailIndex);
  // Clothes go to BoyColor, unlike the three indices above.
  load(prefs, kCategories[static_cast<size_t>(Category::Clothes)].indexKey, s.BoyColor.ClothesIndex);
}

void MainMenu::QuitGame() {
  engine().quit();
  engine().log().write("You quit the game");
}

}  // namespace kr::game

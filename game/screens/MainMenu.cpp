/*
 * Refreshes the saved progress and look each time the menu activates, and binds only quitting by
 * hand.
 */
#include "game/screens/MainMenu.h"

#include "game/flow/SceneFader.h"
#include "game/model/looks.h"
#include "game/model/progress.h"
#include "game/model/scene_names.h"
#include "game/screens/ScreenExit.h"
#include "platform/core/engine.h"

namespace kr::game {

void MainMenu::describe(TypeBuilder<MainMenu>& t) {
  t.field("sceneFader", &MainMenu::sceneFader);
  t.field("quitButton", &MainMenu::quitButton);
  // Adds the handlers for the exit rows that start with "MainMenu."; they leave through the
  // sceneFader field bound above.
  describeExits(t, "MainMenu");
  t.handler("QuitGame", &MainMenu::QuitGame);
}

void MainMenu::onActivate() {
  Progress(engine()).loadLevelReached();
  Looks(engine()).loadSelection();
  if (quitButton && !engine().canQuit()) quitButton->setActive(false);
}

void MainMenu::QuitGame() {
  engine().quit();
  engine().log().write("You quit the game");
}

}  // namespace kr::game

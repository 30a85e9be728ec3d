// The main menu: on arrival it reloads the saved progress and look; its buttons lead to the
// country select, the options, the shop, or out of the game (Quit shows only where the game can
// quit: a browser page cannot close itself).
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class MainMenu : public Behaviour {
 public:
  static void describe(TypeBuilder<MainMenu>& t);

  void onActivate() override;
  // PlayGame, OptionsGame and ShopGame are rows of the exit table.
  void QuitGame();

  SceneFader* sceneFader = nullptr;
  Object* quitButton = nullptr;
};

}  // namespace kr::game

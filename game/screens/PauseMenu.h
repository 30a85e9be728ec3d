// The pause screen of a level: stops game time and hides the joystick while paused; resumes,
// restarts the level from its start, or leaves to the main menu.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class PauseMenu : public Behaviour {
 public:
  static void describe(TypeBuilder<PauseMenu>& t);
  void update() override;
  void Pause();
  void Resume();
  void Restart();
  void Menu();

  SceneFader* sceneFader = nullptr;
  Object* pauseMenuUI = nullptr;
  Object* pauseMenuImage = nullptr;
  Object* joystick = nullptr;

 private:
  void unpause();
};

}  // namespace kr::game

#include "game/screens/PauseMenu.h"

#include "game/screens/SceneFader.h"
#include "game/screens/scene_names.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {
void show(Object* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void PauseMenu::describe(TypeBuilder<PauseMenu>& t) {
  t.field("sceneFader", &PauseMenu::sceneFader);
  t.field("pauseMenuUI", &PauseMenu::pauseMenuUI);
  t.field("pauseMenuImage", &PauseMenu::pauseMenuImage);
  t.field("joystick", &PauseMenu::joystick);
  t.handler("Pause", &PauseMenu::Pause);
  t.handler("Resume", &PauseMenu::Resume);
  t.handler("Restart", &PauseMenu::Restart);
  t.handler("Menu", &PauseMenu::Menu);
}

void PauseMenu::update() {
  // A phone call or a switch to another app pauses the run rather than losing it.
  if (engine().input().focusLost) state(engine()).PauseMenu.gameIsPaused = true;
  if (state(engine()).PauseMenu.gameIsPaused) Pause();
}

void PauseMenu::Pause() {
  show(pauseMenuUI, true);
  show(pauseMenuImage, true);
  engine().time().setTimeScale(0);
  state(engine()).PauseMenu.gameIsPaused = true;
  show(joystick, false);
}

void PauseMenu::Resume() {
  show(pauseMenuUI, false);
  show(pauseMenuImage, false);
  engine().time().setTimeScale(1);
  state(engine()).PauseMenu.gameIsPaused = false;
  show(joystick, true);
}

void PauseMenu::Restart() {
  if (sceneFader) sceneFader->FadeTo(engine().activeSceneName());
  CrossSceneState& s = state(engine());
  s.PauseMenu.gameIsPaused = false;
  engine().time().setTimeScale(1);
  s.PauseMenu.PlCheckPAfterPressRestart = true;
  s.DeathMenuCoins.coinCopy = 0;
  show(joystick, true);
}

void PauseMenu::Menu() {
  if (sceneFader) sceneFader->FadeTo(scenes::kMenu);
  CrossSceneState& s = state(engine());
  s.PauseMenu.gameIsPaused = false;
  engine().time().setTimeScale(1);
  s.PauseMenu.PlCheckPAfterPressBackToMenu = true;
  s.DeathMenuCoins.coinCopy = 0;
  s.RewardedAdsScript.buttonCounter += 1;
  show(joystick, true);
}

}  // namespace kr::game

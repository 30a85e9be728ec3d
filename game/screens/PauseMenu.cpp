#include "game/screens/PauseMenu.h"

#include "game/flow/SceneFader.h"
#include "game/flow/navigation.h"
#include "game/model/next_run.h"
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
  // A phone call, a switch to another app or an unplugged gamepad pauses the run rather than losing it.
  NextRun run(engine());
  const Input& in = engine().input();
  if (in.focusLost || in.padLost) run.pause();
  if (run.paused()) Pause();
}

void PauseMenu::Pause() {
  show(pauseMenuUI, true);
  show(pauseMenuImage, true);
  engine().time().setTimeScale(0);
  NextRun(engine()).pause();
  show(joystick, false);
}

void PauseMenu::Resume() {
  show(pauseMenuUI, false);
  show(pauseMenuImage, false);
  engine().time().setTimeScale(1);
  NextRun(engine()).unpause();
  show(joystick, true);
}

// Both ways out unpause right after the fade-out starts, so that the fade, which runs on scaled
// time, can go on.
void PauseMenu::Restart() {
  static constexpr const Exit& restart = exitNamed("PauseMenu.Restart");
  leave(*this, sceneFader, restart);
  unpause();
}

void PauseMenu::Menu() {
  static constexpr const Exit& menu = exitNamed("PauseMenu.Menu");
  leave(*this, sceneFader, menu);
  unpause();
}

void PauseMenu::unpause() {
  NextRun(engine()).unpause();
  engine().time().setTimeScale(1);
  show(joystick, true);
}

}  // namespace kr::game

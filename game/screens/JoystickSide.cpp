#include "game/screens/JoystickSide.h"

#include "game/screens/game_options.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

// UI rects are absolute once loaded: children move with their parent by hand.
void shift(Object& o, float dx) {
  if (o.ui) o.ui->rect.x += dx;
  for (Object* child : o.children()) shift(*child, dx);
}

}  // namespace

void JoystickSide::describe(TypeBuilder<JoystickSide>& t) {
  t.field("joystick", &JoystickSide::joystick);
}

void JoystickSide::onActivate() {
  if (!joystick || !joystick->ui) return;
  const UiRect& r = joystick->ui->rect;
  bool onLeft = r.x + r.w * 0.5f < kCanvasWidth * 0.5f;
  bool wantLeft = readOptions(engine().prefs()).joystickLeft;
  if (onLeft == wantLeft) return;
  float mirroredX = kCanvasWidth - r.x - r.w;
  shift(*joystick, mirroredX - r.x);
}

KR_REGISTER_BEHAVIOUR(JoystickSide);

}  // namespace kr::game

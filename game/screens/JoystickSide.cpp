#include "game/screens/JoystickSide.h"

#include "game/model/options.h"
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
  t.field("margin", &JoystickSide::margin);
}

void JoystickSide::onActivate() {
  if (!joystick || !joystick->ui) return;
  const UiRect& r = joystick->ui->rect;
  switch (Options(engine()).joystick()) {
    case JoystickPlace::AsLaidOut:
      break;
    // Pinned to that side too, so a wider screen keeps it at the margin from its edge.
    case JoystickPlace::Left:
      shift(*joystick, margin - r.x);
      joystick->ui->anchor.x = Pin::Start;
      break;
    case JoystickPlace::Right:
      shift(*joystick, kCanvasWidth - margin - r.w - r.x);
      joystick->ui->anchor.x = Pin::End;
      break;
  }
}

}  // namespace kr::game

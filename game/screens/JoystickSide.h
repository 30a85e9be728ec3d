// Puts the run's on-screen joystick on the side the player chose in the options. The scene lays
// the joystick out on either side; it is mirrored across the screen, keeping its distance to the
// edge, when the choice is the other side.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class JoystickSide : public Behaviour {
 public:
  static void describe(TypeBuilder<JoystickSide>& t);

  void onActivate() override;

  Object* joystick = nullptr;
};

}  // namespace kr::game

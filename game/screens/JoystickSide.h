// Puts the run's on-screen joystick where the player chose in the options: where the level lays it
// out, or at the left or right edge, `margin` canvas units in.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class JoystickSide : public Behaviour {
 public:
  static void describe(TypeBuilder<JoystickSide>& t);

  void onActivate() override;

  Object* joystick = nullptr;
  float margin = 60;
};

}  // namespace kr::game

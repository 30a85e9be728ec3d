// The back key (the phone's, Escape or Backspace on a desktop, a gamepad's B) presses the screen's
// back button, as a finger would: a hidden or disabled button, or one under a panel that opened
// over it, ignores it. With `pauseKey` the pause key (P, the pad's Start) presses it too: a
// level's pause button and its pause panel's Resume.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class BackKey : public Behaviour {
 public:
  static void describe(TypeBuilder<BackKey>& t);

  void update() override;

  Button* button = nullptr;
  bool pauseKey = false;
};

}  // namespace kr::game

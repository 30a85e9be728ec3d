// The pause button of the run's HUD: it only raises the pause flag; the pause menu applies it.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class PauseButton : public Behaviour {
 public:
  static void describe(TypeBuilder<PauseButton>& t) { t.handler("Pause", &PauseButton::Pause); }
  void Pause();
};

}  // namespace kr::game

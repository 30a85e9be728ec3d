// A way back to the main menu; leaving a run this way lets the next one crash again.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class BackToMenu : public Behaviour {
 public:
  static void describe(TypeBuilder<BackToMenu>& t);

  void Back();

  SceneFader* sceneFader = nullptr;
};

}  // namespace kr::game

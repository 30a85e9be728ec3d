// The options screen's way back to the main menu.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class OptionsMenu : public Behaviour {
 public:
  static void describe(TypeBuilder<OptionsMenu>& t);

  void Back();

  SceneFader* sceneFader = nullptr;
};

}  // namespace kr::game

// The level-complete panel: once its show is over it moves on to the level-end screen.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class LevelComplete : public Behaviour {
 public:
  static void describe(TypeBuilder<LevelComplete>& t);
  void LoadNextLevel();

  SceneFader* sceneFader = nullptr;
};

}  // namespace kr::game

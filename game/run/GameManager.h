// One per level: game over (a fall) fades to the death screen once; level completion shows the
// level-complete panel unless the run has crashed.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class GameManager : public Behaviour {
 public:
  static void describe(TypeBuilder<GameManager>& t);

  void EndGame();
  void CompleteLevel();

  Object* completeLevelUI = nullptr;
  SceneFader* sceneFader = nullptr;

 private:
  bool gameHasEnded = false;
};

}  // namespace kr::game

// The level-end screen's buttons: replay the finished level, back to the country select, or on to
// the next level (the one at the next build index; after "Nevada", the country select).
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class EndMenu : public Behaviour {
 public:
  static void describe(TypeBuilder<EndMenu>& t);

  void Replay();
  void Back();
  void Next();

  SceneFader* sceneFader = nullptr;
};

}  // namespace kr::game

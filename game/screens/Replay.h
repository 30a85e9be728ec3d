// The death screen's replay: the level died in, again from its start, with a fresh run.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class Replay : public Behaviour {
 public:
  static void describe(TypeBuilder<Replay>& t);

  void Replaying();

  SceneFader* sceneFader = nullptr;
};

}  // namespace kr::game

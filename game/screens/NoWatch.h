// An offer screen's "no, thanks": back to the screen the offer came from, without a count.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class NoWatch : public Behaviour {
 public:
  static void describe(TypeBuilder<NoWatch>& t);

  void No();

  SceneFader* sceneFader = nullptr;
};

}  // namespace kr::game

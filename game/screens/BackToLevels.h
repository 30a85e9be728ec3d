// A way from a level's screens back to the country select: the next level starts from its
// beginning with a fresh run. BackToLVLs does the same; the scene files pick either.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class BackToLevels : public Behaviour {
 public:
  static void describe(TypeBuilder<BackToLevels>& t);

  void Back();

  SceneFader* sceneFader = nullptr;
};

}  // namespace kr::game

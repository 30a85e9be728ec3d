// Dresses the boy when a level starts: the selected clothes texture on every mesh part that wears
// his clothes.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class Manager;

class BoyColor : public Behaviour {
 public:
  static void describe(TypeBuilder<BoyColor>& t);
  void onActivate() override;

  Manager* manager = nullptr;
};

}  // namespace kr::game

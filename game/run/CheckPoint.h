// A checkpoint gate: the player passing it records its position if it lies further along the
// course than any checkpoint passed before.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class CheckPoint : public Behaviour {
 public:
  static void describe(TypeBuilder<CheckPoint>&) {}
  void onTriggerEnter(Object& other) override;
};

}  // namespace kr::game

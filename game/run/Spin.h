// Turns the object's look about the vertical axis at a steady rate (coins that glint as they spin).
// The turn is drawn from the scene's shared clock; the object itself stays put.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class Spin : public Behaviour {
 public:
  static void describe(TypeBuilder<Spin>& t) { t.field("degreesPerSecond", &Spin::degreesPerSecond); }
  void onActivate() override;

  float degreesPerSecond = 180.0f;
};

}  // namespace kr::game

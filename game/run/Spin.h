// Turns the object about the vertical axis at a steady rate (coins that glint as they spin).
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class Spin : public Behaviour {
 public:
  static void describe(TypeBuilder<Spin>& t) { t.field("degreesPerSecond", &Spin::degreesPerSecond); }
  void update() override;

  float degreesPerSecond = 180.0f;
};

}  // namespace kr::game

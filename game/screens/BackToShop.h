// A way back to the shop; the press is not counted towards the interstitial advert.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class BackToShop : public Behaviour {
 public:
  static void describe(TypeBuilder<BackToShop>& t);

  void Back();

  SceneFader* sceneFader = nullptr;
};

}  // namespace kr::game

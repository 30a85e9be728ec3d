// The back button of the screens entered with a return scene recorded (the unlock offer, the
// not-enough-coins screens, the advert screens): it goes back to that scene.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class Back : public Behaviour {
 public:
  static void describe(TypeBuilder<Back>& t);

  void BackButton();

  SceneFader* sceneFader = nullptr;
};

}  // namespace kr::game

// The click every button makes: rides on the fader prefab, which every scene includes, and plays
// `click` on `audioSource` just before any button's handler runs.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class ButtonClicks : public Behaviour {
 public:
  static void describe(TypeBuilder<ButtonClicks>& t);

  void onActivate() override;

  SoundSource* audioSource = nullptr;
  Clip click;
};

}  // namespace kr::game

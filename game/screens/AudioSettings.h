// Applies the stored volume and mute to the audio device whenever a scene starts. It rides on the
// fader prefab, which every scene includes, so the options hold from the first screen on.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class AudioSettings : public Behaviour {
 public:
  static void describe(TypeBuilder<AudioSettings>& t);

  void onActivate() override;
};

}  // namespace kr::game

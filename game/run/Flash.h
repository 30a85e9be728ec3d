// A brief flash of a full-screen image (passing a checkpoint): it shows at `peak` alpha and fades
// over `length` seconds of game time. The image's object is shown only while it flashes, so the
// rest of the time it costs nothing to draw. With reduced motion it does not flash.
#pragma once
#include "platform/core/type_registry.h"

namespace kr::game {

class Flash : public Behaviour {
 public:
  static void describe(TypeBuilder<Flash>& t);

  void onActivate() override;
  void update() override;
  void Play();

  Image* image = nullptr;
  float peak = 0.35f;
  float length = 0.4f;

 private:
  float time_ = -1;  // below 0: not flashing
};

}  // namespace kr::game

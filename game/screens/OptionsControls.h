// The controls of the options screen: master, music and effects volumes in steps of ten, mute, and
// where the joystick sits, and the best run's ghost. Each press is stored at once and the sound changes at
// once.
// where the joystick sits, fullscreen, reduced motion and haptics. Each press is stored at once and
// takes effect at once.
#pragma once
#include <vector>

#include "platform/core/type_registry.h"

namespace kr::game {

enum class Option;
class Options;

class OptionsControls : public Behaviour {
 public:
  static void describe(TypeBuilder<OptionsControls>& t);

  void onActivate() override;
  void VolumeUp();
  void VolumeDown();
  void MusicUp();
  void MusicDown();
  void EffectsUp();
  void EffectsDown();
  void ToggleMute();
  void JoystickLeft();
  void JoystickCentre();
  void JoystickRight();
  void ToggleFullView();
  void ToggleGhost();
  void ToggleFullscreen();
  void ToggleReducedMotion();
  void ToggleHaptics();

  Label* volumeText = nullptr;
  std::vector<Image*> volumeBar;  // segments, lit up to the volume
  Label* musicText = nullptr;
  Label* effectsText = nullptr;
  Button* muteButton = nullptr;
  Button* joystickLeftButton = nullptr;
  Button* joystickCentreButton = nullptr;
  Button* joystickRightButton = nullptr;
  Button* viewButton = nullptr;
  Button* ghostButton = nullptr;       // the best run's ghost in the next run of a country
  Button* fullscreenButton = nullptr;  // hidden where the game cannot switch it (a page)
  Button* reducedMotionButton = nullptr;
  Button* hapticsButton = nullptr;
  glm::vec4 onColor{0.16f, 0.62f, 0.56f, 1.0f};
  glm::vec4 offColor{0.33f, 0.38f, 0.46f, 1.0f};

 private:
  void step(Option option, int by);
  void set(Option option, int value);
  void show(const Options& options);
};

}  // namespace kr::game

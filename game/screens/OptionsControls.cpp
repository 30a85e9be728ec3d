/*
 * Edits the stored game options from button presses and redraws the controls from the result.
 * Every handler passes a small edit to change(), which reads the options, applies the edit, stores
 * them, updates the audio and calls show(). No copy of the options is kept between presses, so the
 * preferences stay the one source. onActivate() only draws, without storing or touching the audio.
 */
#include "game/screens/OptionsControls.h"

#include <algorithm>

#include "game/progression/decimal_text.h"
#include "game/screens/game_options.h"
#include "platform/core/engine.h"

namespace kr::game {

void OptionsControls::describe(TypeBuilder<OptionsControls>& t) {
  t.field("volumeText", &OptionsControls::volumeText);
  t.field("volumeBar", &OptionsControls::volumeBar);
  t.field("musicText", &OptionsControls::musicText);
  t.field("effectsText", &OptionsControls::effectsText);
  t.field("muteButton", &OptionsControls::muteButton);
  t.field("joystickLeftButton", &OptionsControls::joystickLeftButton);
  t.field("joystickCentreButton", &OptionsControls::joystickCentreButton);
  t.field("joystickRightButton", &OptionsControls::joystickRightButton);
  t.field("onColor", &OptionsControls::onColor);
  t.field("offColor", &OptionsControls::offColor);
  t.handler("VolumeUp", &OptionsControls::VolumeUp);
  t.handler("VolumeDown", &OptionsControls::VolumeDown);
  t.handler("MusicUp", &OptionsControls::MusicUp);
  t.handler("MusicDown", &OptionsControls::MusicDown);
  t.handler("EffectsUp", &OptionsControls::EffectsUp);
  t.handler("EffectsDown", &OptionsControls::EffectsDown);
  t.handler("ToggleMute", &OptionsControls::ToggleMute);
  t.handler("JoystickLeft", &OptionsControls::JoystickLeft);
  t.handler("JoystickCentre", &OptionsControls::JoystickCentre);
  t.handler("JoystickRight", &OptionsControls::JoystickRight);
}

void OptionsControls::onActivate() {
  show(readOptions(engine().prefs()));
}

void OptionsControls::VolumeUp() {
  // Clamped after the step, so a press near the top lands on kFullVolume instead of passing it.
  change([](GameOptions& o) { o.volume = std::min(o.volume + kVolumeStep, kFullVolume); });
}
void OptionsControls::VolumeDown() {
  // With a step of ten, a volume of 5 would become -5; max holds it at 0.
  change([](GameOptions& o) { o.volume = std::max(o.volume - kVolumeStep, 0); });
}
void OptionsControls::MusicUp() {
  change([](GameOptions& o) { o.musicVolume = std::min(o.musicVolume + kVolumeStep, kFullVolume); });
}
void OptionsControls::MusicDown() {
  change([](GameOptions& o) { o.musicVolume = std::max(o.musicVolume - kVolumeStep, 0); });
}
void OptionsControls::EffectsUp() {
  change([](GameOptions& o) { o.effectsVolume = std::min(o.effectsVolume + kVolumeStep, kFullVolume); });
}
void OptionsControls::EffectsDown() {
  change([](GameOptions& o) { o.effectsVolume = std::max(o.effectsVolume - kVolumeStep, 0); });
}
void OptionsControls::ToggleMute() {
  // Only the flag flips; the volume numbers stay, so unmuting brings the old levels back.
  change([](GameOptions& o) { o.muted = !o.muted; });
}
void OptionsControls::JoystickLeft() {
  change([](GameOptions& o) { o.joystick = JoystickPlace::Left; });
}
void OptionsControls::JoystickCentre() {
  // Centre means the level's own layout, not the middle of the screen; JoystickSide moves nothing
  // for this value.
  change([](GameOptions& o) { o.joystick = JoystickPlace::AsLaidOut; });
}
void OptionsControls::JoystickRight() {
  change([](GameOptions& o) { o.joystick = JoystickPlace::Right; });
}

// Takes a plain function pointer, so an edit must be a lambda without captures. The same edited
// copy is stored, played and shown, which keeps the three in step.
void OptionsControls::change(void (*edit)(GameOptions&)) {
  GameOptions o = readOptions(engine().prefs());
  edit(o);
  writeOptions(engine().prefs(), o);
  applyAudio(engine().audio(), o);
  show(o);
}

void OptionsControls::show(const GameOptions& o) {
  if (volumeText) volumeText->text = decimalText(o.volume) + "%";
  // Integer division drops a partial step: with a step of ten, 70 and 75 both light 7 segments,
  // indices 0 to 6.
  int lit = o.volume / kVolumeStep;
  for (size_t i = 0; i < volumeBar.size(); ++i) {
    // An unset segment is skipped but keeps its place, so those after it still light at their own
    // level.
    if (!volumeBar[i]) continue;
    glm::vec4 c = static_cast<int>(i) < lit ? onColor : offColor;
    // Muted, the level still shows, greyed, so the player sees what unmuting brings back.
    if (o.muted && static_cast<int>(i) < lit) c = glm::mix(offColor, onColor, 0.35f);
    volumeBar[i]->color = c;
  }
  if (musicText) musicText->text = "Music " + decimalText(o.musicVolume) + "%";
  if (effectsText) effectsText->text = "Effects " + decimalText(o.effectsVolume) + "%";
  if (muteButton) {
    muteButton->text = o.muted ? "Sound: off" : "Sound: on";
    muteButton->color = o.muted ? offColor : onColor;
  }
  // Each button is compared with a different place, so at most one is lit and the old choice goes
  // dark in the same pass.
  auto mark = [&](Button* b, JoystickPlace place) {
    if (b) b->color = o.joystick == place ? onColor : offColor;
  };
  mark(joystickLeftButton, JoystickPlace::Left);
  mark(joystickCentreButton, JoystickPlace::AsLaidOut);
  mark(joystickRightButton, JoystickPlace::Right);
}

}  // namespace kr::game

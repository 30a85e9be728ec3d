/*
 * Turns presses on the options screen into stored options and redraws the screen from them. Most
 * handlers work out a new value and pass it to set, which stores it, applies the audio and calls
 * show; the volume handlers go through step, which adds a signed amount to the current value
 * first. Fullscreen goes round set, because the display holds that state, and calls show directly.
 * The component keeps no option value of its own: Options is built anew from the engine for each
 * press.
 */
#include "game/screens/OptionsControls.h"

#include <algorithm>

#include "game/model/decimal_text.h"
#include "game/model/options.h"
#include "platform/core/display_mode.h"
#include "platform/core/engine.h"

namespace kr::game {

void OptionsControls::describe(TypeBuilder<OptionsControls>& t) {
  t.field("volumeText", &OptionsControls::volumeText);
  t.field("volumeBar", &OptionsControls::volumeBar);
  t.field("musicText", &OptionsControls::musicText);
  t.field("effectsText", &OptionsControls::effectsText);
  t.field("muteButton", &OptionsControls::muteButton);
  t.field("ghostButton", &OptionsControls::ghostButton);
  t.field("joystickLeftButton", &OptionsControls::joystickLeftButton);
  t.field("joystickCentreButton", &OptionsControls::joystickCentreButton);
  t.field("joystickRightButton", &OptionsControls::joystickRightButton);
  t.field("viewButton", &OptionsControls::viewButton);
  t.field("fullscreenButton", &OptionsControls::fullscreenButton);
  t.field("reducedMotionButton", &OptionsControls::reducedMotionButton);
  t.field("hapticsButton", &OptionsControls::hapticsButton);
  t.field("onColor", &OptionsControls::onColor);
  t.field("offColor", &OptionsControls::offColor);
  t.handler("VolumeUp", &OptionsControls::VolumeUp);
  t.handler("VolumeDown", &OptionsControls::VolumeDown);
  t.handler("MusicUp", &OptionsControls::MusicUp);
  t.handler("MusicDown", &OptionsControls::MusicDown);
  t.handler("EffectsUp", &OptionsControls::EffectsUp);
  t.handler("EffectsDown", &OptionsControls::EffectsDown);
  t.handler("ToggleMute", &OptionsControls::ToggleMute);
  t.handler("ToggleGhost", &OptionsControls::ToggleGhost);
  t.handler("JoystickLeft", &OptionsControls::JoystickLeft);
  t.handler("JoystickCentre", &OptionsControls::JoystickCentre);
  t.handler("JoystickRight", &OptionsControls::JoystickRight);
  t.handler("ToggleFullView", &OptionsControls::ToggleFullView);
  t.handler("ToggleFullscreen", &OptionsControls::ToggleFullscreen);
  t.handler("ToggleReducedMotion", &OptionsControls::ToggleReducedMotion);
  t.handler("ToggleHaptics", &OptionsControls::ToggleHaptics);
}

void OptionsControls::onActivate() {
  show(Options(engine()));
}

void OptionsControls::VolumeUp() {
  step(Option::Volume, kVolumeStep);
}
void OptionsControls::VolumeDown() {
  step(Option::Volume, -kVolumeStep);
}
void OptionsControls::MusicUp() {
  step(Option::MusicVolume, kVolumeStep);
}
void OptionsControls::MusicDown() {
  step(Option::MusicVolume, -kVolumeStep);
}
void OptionsControls::EffectsUp() {
  step(Option::EffectsVolume, kVolumeStep);
}
void OptionsControls::EffectsDown() {
  step(Option::EffectsVolume, -kVolumeStep);
}
void OptionsControls::ToggleMute() {
  Options options(engine());
  set(Option::Muted, options.on(Option::Muted) ? 0 : 1);
}
void OptionsControls::ToggleGhost() {
  set(Option::Ghost, Options(engine()).on(Option::Ghost) ? 0 : 1);
}
// The window's own setting, kept by the host (F11 and Alt+Enter change the same one).
void OptionsControls::ToggleFullscreen() {
  // The new state is read back from the display, not remembered here. With no display the press
  // only redraws the screen.
  if (DisplayMode* display = engine().display()) display->setFullscreen(!display->fullscreen());
  show(Options(engine()));
}
void OptionsControls::ToggleReducedMotion() {
  // Read through reducedMotion(), the same call show uses for the button's colour, so a press
  // flips the state the player sees.
  Options options(engine());
  set(Option::ReducedMotion, options.reducedMotion() ? 0 : 1);
}
void OptionsControls::ToggleHaptics() {
  Options options(engine());
  set(Option::Haptics, options.on(Option::Haptics) ? 0 : 1);
  // Comes after set, so the buzz is asked for under the new setting, through an Options built
  // after the change.
  Options(engine()).buzz(0.5f, 0.15f);  // turned on, the pad says so
}
void OptionsControls::JoystickLeft() {
  set(Option::JoystickSide, static_cast<int>(JoystickPlace::Left));
}
void OptionsControls::JoystickCentre() {
  set(Option::JoystickSide, static_cast<int>(JoystickPlace::AsLaidOut));
}
void OptionsControls::JoystickRight() {
  set(Option::JoystickSide, static_cast<int>(JoystickPlace::Right));
}

void OptionsControls::ToggleFullView() {
  set(Option::FullView, Options(engine()).on(Option::FullView) ? 0 : 1);
}

// Works from the stored value, not from the text on screen: at 70 a step down passes 60 to set.
// The sum is not limited here, so at 100 a step up hands 110 to Options::set.
void OptionsControls::step(Option option, int by) {
  set(option, Options(engine()).get(option) + by);
}

// Each press is stored at once and heard at once.
void OptionsControls::set(Option option, int value) {
  Options options(engine());
  options.set(option, value);
  // Called whichever option changed, so the volume and mute handlers need no audio code of their
  // own.
  options.applyAudio(engine().audio());
  // Draws from the instance that has just taken the value, and redraws all the controls, since one
  // press can change several: choosing a joystick side lights one button and dims another.
  show(options);
}

// Each widget is optional: a field the scene leaves null is skipped and the others are still
// drawn.
void OptionsControls::show(const Options& options) {
  const int volume = options.get(Option::Volume);
  const bool muted = options.on(Option::Muted);
  const JoystickPlace joystick = options.joystick();
  if (volumeText) volumeText->text = decimalText(volume) + "%";
  // Counts whole steps, as the integer division drops the remainder: with steps of ten, 70 lights
  // segments 0 to 6, and 75 would light the same seven.
  int lit = volume / kVolumeStep;
  for (size_t i = 0; i < volumeBar.size(); ++i) {
    // A null segment still uses up its index, so the segments after it keep their own levels.
    if (!volumeBar[i]) continue;
    glm::vec4 c = static_cast<int>(i) < lit ? onColor : offColor;
    // Muted, the level still shows, greyed, so the player sees what unmuting brings back.
    if (muted && static_cast<int>(i) < lit) c = glm::mix(offColor, onColor, 0.35f);
    volumeBar[i]->color = c;
  }
  if (musicText) musicText->text = "Music " + decimalText(options.get(Option::MusicVolume)) + "%";
  if (effectsText) effectsText->text = "Effects " + decimalText(options.get(Option::EffectsVolume)) + "%";
  if (muteButton) {
    // The text names the present state, not what a press will do, and the colour is on while sound
    // is on, the reverse of the muted flag.
    muteButton->text = muted ? "Sound: off" : "Sound: on";
    muteButton->color = muted ? offColor : onColor;
  }
  if (ghostButton) {
    const bool ghost = options.on(Option::Ghost);
    ghostButton->text = ghost ? "Ghost: on" : "Ghost: off";
    ghostButton->color = ghost ? onColor : offColor;
  }
  // Compares each button with the one stored place, so no more than one of the three is lit.
  auto mark = [&](Button* b, JoystickPlace place) {
    if (b) b->color = joystick == place ? onColor : offColor;
  };
  mark(joystickLeftButton, JoystickPlace::Left);
  mark(joystickCentreButton, JoystickPlace::AsLaidOut);
  mark(joystickRightButton, JoystickPlace::Right);
  // Auto lowers the 3D view's resolution when frames run late; full never does.
  if (viewButton) viewButton->text = options.on(Option::FullView) ? "View: full" : "View: auto";
  // For buttons whose text show leaves alone: colour is the only sign of their state.
  auto toggle = [&](Button* b, bool on) {
    if (b) b->color = on ? onColor : offColor;
  };
  DisplayMode* display = engine().display();
  // Set on each redraw, so the button's object is shown or hidden by what the display reports now;
  // no display counts as not available.
  if (fullscreenButton && fullscreenButton->object)
    fullscreenButton->object->setActive(display && display->fullscreenAvailable());
  // The null check comes first, so a missing display draws as off.
  toggle(fullscreenButton, display && display->fullscreen());
  toggle(reducedMotionButton, options.reducedMotion());
  toggle(hapticsButton, options.on(Option::Haptics));
}

}  // namespace kr::game

// DynamicResolution: the player's choice and the presented frames' intervals (see the header).
#include "platform/app/dynamic_resolution.h"

#include "platform/prefs/preference_store.h"
#include "platform/render/renderer.h"

namespace kr {

render::ResolutionSettings DynamicResolution::frameIntervals(const Renderer* renderer) {
  render::ResolutionSettings s;
  s.budgetMs = 20.0;
  // The member initialiser passes null, as no renderer is at hand yet; begin() builds the
  // controller again with the real one.
  if (renderer) s.largestBelowFull = renderer->largestScaledView();
  return s;
}

void DynamicResolution::readChoice(const PreferenceStore& prefs, Renderer& renderer) {
  // While a span is held the stored choice is left alone; release() reads it again.
  if (held_) return;
  const bool automatic = prefs.getInt(kViewResolutionKey, 0) != 1;  // anything but "full" is auto
  // Only a change restarts the controller, so a new scene with the same choice keeps the scale
  // reached so far.
  if (automatic != automatic_) begin(automatic, renderer);
}

void DynamicResolution::hold(bool automatic, Renderer& renderer) {
  held_ = true;
  begin(automatic, renderer);
}

void DynamicResolution::release(const PreferenceStore& prefs, Renderer& renderer) {
  held_ = false;
  begin(prefs.getInt(kViewResolutionKey, 0) != 1, renderer);
}

void DynamicResolution::begin(bool automatic, Renderer& renderer) {
  automatic_ = automatic;
  timing_ = false;
  controller_ = render::ResolutionController(frameIntervals(&renderer), 1.0f);
  renderer.setViewScale(controller_.scale());
}

void DynamicResolution::presented(Renderer& renderer, bool newScene) {
  if (!automatic_) {
    renderer.setViewScale(1.0f);
    return;
  }
  const Clock::time_point now = Clock::now();
  // The first present has no earlier one to measure from, and a new scene's interval includes its
  // load, so both keep the current scale.
  if (timing_ && !newScene)
    renderer.setViewScale(
        controller_.frameTook(std::chrono::duration<double, std::milli>(now - last_).count()));
  else
    renderer.setViewScale(controller_.scale());
  if (newScene) controller_.forgetWindow();
  // Taken even after a new scene, so the next interval starts at this present.
  last_ = now;
  timing_ = true;
}

}  // namespace kr

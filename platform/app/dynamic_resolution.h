// Dynamic resolution for the game's own frames, in a window or a page: the player's choice (auto,
// the default, or full), and the controller fed with the time between presented frames, which
// hands the renderer the 3D view's scale for the next frame.
#pragma once
#include <chrono>

#include "platform/render/resolution_controller.h"

namespace kr {

class PreferenceStore;
class Renderer;

// The options screen keeps the player's choice here: 0 (or nothing) for auto, 1 for the full view.
inline constexpr const char* kViewResolutionKey = "optionsResolution";

class DynamicResolution {
 public:
  // Reads the player's choice from the store (again on each new scene: the options screen is one).
  void readChoice(const PreferenceStore& prefs, Renderer& renderer);
  // A frame was presented: the scale for the next one goes to the renderer. `newScene` when the
  // scene changed this frame (its load is no measure of drawing).
  void presented(Renderer& renderer, bool newScene);
  bool automatic() const { return automatic_; }
  // The page's `draw` span: dynamic resolution runs (`automatic`, from the full view) or the
  // view is full, whatever the player chose, until release() goes back to the choice.
  void hold(bool automatic, Renderer& renderer);
  void release(const PreferenceStore& prefs, Renderer& renderer);

 private:
  using Clock = std::chrono::steady_clock;
  // Auto from the starting scale, or the full view, with nothing timed yet.
  void begin(bool automatic, Renderer& renderer);
  render::ResolutionController controller_{frameIntervals(nullptr), 1.0f};
  bool automatic_ = true;
  bool held_ = false;
  bool timing_ = false;  // `last_` holds the previous present
  Clock::time_point last_;

  // The window and the page present on the display's refresh: a frame late shows as one interval
  // of about two refreshes. The budget lies between one (16.7 ms at 60 Hz) and that.
  // Where only a much smaller view pays (the renderer says), the scales in between are skipped.
  static render::ResolutionSettings frameIntervals(const Renderer* renderer);
};

}  // namespace kr

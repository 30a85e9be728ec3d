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
  // The scale a window or page starts at before it has timed any frame: 1 on the desktop; in a
  // page, the share of its pixels that a density of 2 would draw (a phone's 2.625 draws 0.75 of
  // each side), since a view drawn finer than that is seldom seen (dynamic_resolution_*.cpp).
  static float startingScale();

  // Reads the player's choice from the store (again on each new scene: the options screen is one).
  void readChoice(const PreferenceStore& prefs, Renderer& renderer);
  // A frame was presented: the scale for the next one goes to the renderer. `newScene` when the
  // scene changed this frame (its load is no measure of drawing).
  void presented(Renderer& renderer, bool newScene);
  bool automatic() const { return automatic_; }

 private:
  using Clock = std::chrono::steady_clock;
  render::ResolutionController controller_{frameIntervals(), startingScale()};
  bool automatic_ = true;
  bool timing_ = false;  // `last_` holds the previous present
  Clock::time_point last_;

  // The window and the page present on the display's refresh: a frame late shows as one interval
  // of about two refreshes. The budget lies between one (16.7 ms at 60 Hz) and that.
  static render::ResolutionSettings frameIntervals();
};

}  // namespace kr

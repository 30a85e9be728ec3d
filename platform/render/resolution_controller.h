// Dynamic resolution: picks the share of the screen's size (on each axis) that the 3D view is drawn
// at, from how long the last frames took, so that a frame keeps within its budget. The UI is not
// its concern: it is always drawn at the screen's full size.
//
// It decides once per window of frames, on the window's 90th percentile (one slow frame in a
// window, a hitch, changes nothing):
//   - over the budget: lower, by about what the pixels cost (a frame's cost taken to grow with the
//     view's area), at least one step and at most three;
//   - well under it: raise by one step;
//   - in between: hold. After some calm windows it tries one step up; if the window after that
//     goes over, the try failed and the next one waits twice as long (up to about half a minute),
//     so a view near its edge settles instead of flipping to and fro;
//   - where only a much smaller view pays (largestBelowFull), the scales between it and the full
//     view are skipped both ways: the first step down lands there, and a step up from it goes
//     straight back to the full view;
//   - a step down that bought nothing (the window after it as slow: the time goes elsewhere than
//     the view's pixels, or stretching the view costs what it saves, as on a software rasteriser)
//     is taken back, and the scale goes no lower than that until a restart.
// Scales are whole steps, so the view's target is made again only when the scale really changes.
#pragma once
#include <array>

namespace kr::render {

struct ResolutionSettings {
  double budgetMs = 16.7;  // what a frame may take (its 90th percentile)
  double headroom = 0.7;   // a window under this share of the budget raises the scale at once
  float minScale = 0.5f, maxScale = 1.0f;
  float step = 0.05f;
  // The largest scale below maxScale the view takes (0: no gap, maxScale - step). Stretching a
  // smaller view over the screen reads a whole screen of texture, which a software rasteriser
  // pays about as much for as for half the view's own pixels: there a slightly smaller view costs
  // more than the full one, and only about half the size pays.
  float largestBelowFull = 0.0f;
  int calmWindowsBeforeTry = 6;  // windows of 20 frames: 2 s at 60 frames a second
  int longestWait = 90;          // windows, after repeated failed tries
};

class ResolutionController {
 public:
  using Settings = ResolutionSettings;
  static constexpr int kWindow = 20;  // frames a decision looks at

  explicit ResolutionController(Settings settings = {}, float start = 1.0f);

  // One frame took `ms` (from the last frame's present to this one's). Returns the scale for the
  // next frame.
  float frameTook(double ms);
  float scale() const { return scale_; }
  // Forgets the frames of the window so far (after a load, a pause, a hidden page: a frame that says
  // nothing about drawing); the scale stays.
  void forgetWindow() { count_ = 0; }
  // Starts over at `start` (the scale may be anything in range) with nothing learnt.
  void restart(float start);

 private:
  float snapped(float scale) const;
  float belowFull() const;  // the largest scale under the full view
  float stepUp() const;     // one step up from the scale now
  void decide(double p90);

  Settings settings_;
  float scale_ = 1.0f;
  std::array<double, kWindow> window_{};
  int count_ = 0;
  int calm_ = 0;              // calm windows since the last change
  int wait_ = 0;              // calm windows the next try waits for
  bool trying_ = false;       // the last change was a try; the next window judges it
  float floor_ = 0.0f;        // no lower than this: a step down from it bought nothing
  float droppedFrom_ = 0.0f;  // the scale before the last step down, while the next window judges it
  double droppedAt_ = 0;      // the 90th percentile that made it step down
};

}  // namespace kr::render

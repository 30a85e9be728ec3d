// The harness's `draw` on the desktop: real frames back to back, timed from present to present.
#include <chrono>

#include "platform/app/gl_window.h"
#include "platform/app/sdl_library.h"
#include "platform/app/session.h"
#include "platform/render/renderer.h"
#include "platform/render/resolution_controller.h"

namespace kr {
namespace {

// With no display to wait for, a frame is on time when it is drawn within a 60 Hz frame: the
// controller aims a little under that, so that its tries upward stay within it too.
render::ResolutionSettings backToBack(const Renderer& renderer) {
  render::ResolutionSettings s;
  s.budgetMs = 15.5;
  s.largestBelowFull = renderer.largestScaledView();
  return s;
}

}  // namespace

bool Session::drawFrames(long frames, bool automatic, DrawFigures& figures, std::string& error,
                         const std::function<void()>& beforeEach) {
  if (!readyToDrawOffscreen(error)) return false;
  using Clock = std::chrono::steady_clock;
  // A real window when the game has one; a headless run draws into its offscreen target and
  // waits for it, which is what a present would wait for.
  const bool windowed = !options_.headless && window_;
  if (windowed) sdl().GL_SetSwapInterval(0);
  const float kept = renderer_->viewScale();
  render::ResolutionController controller(backToBack(*renderer_), automatic ? kept : 1.0f);
  renderer_->setViewScale(controller.scale());
  std::vector<double> ms;
  ms.reserve(size_t(frames));
  bool ok = true;
  Clock::time_point last = Clock::now();
  for (long i = 0; i < frames && ok; ++i) {
    if (beforeEach) beforeEach();
    runFrame();
    if (engine_->loadFailure() || engine_->quitRequested() || !engine_->scene()) break;
    if (windowed) {
      int w = 0, h = 0;
      window_->drawableSize(w, h);
      renderer_->draw(sceneFrame(), w, h);
      window_->swap();
    } else {
      ok = renderer_->drawOffscreen(sceneFrame(), options_.width, options_.height);
    }
    const Clock::time_point now = Clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    if (automatic) renderer_->setViewScale(controller.frameTook(ms.back()));
  }
  figures = DrawFigures::of(ms, renderer_->viewScale());
  renderer_->setViewScale(kept);
  if (windowed) sdl().GL_SetSwapInterval(1);
  if (!ok) {
    error = "the offscreen target could not be made at " + std::to_string(options_.width) + "x" +
            std::to_string(options_.height);
    return false;
  }
  return true;
}

}  // namespace kr

// The session's drawn frames in a window or page (at the scale dynamic resolution picks), the
// figures of the harness's `draw`, and coming back from a lost GL context.
#include <algorithm>

#include "platform/app/gl_window.h"
#include "platform/app/session.h"
#include "platform/render/renderer.h"

namespace kr {

void Session::presentToWindow() {
  const Scene* scene = engine_->scene();
  const bool newScene = scene != presentedScene_;
  if (newScene) {
    presentedScene_ = scene;
    resolution_.readChoice(*prefs_, *renderer_);
  }
  int w = 0, h = 0;
  window_->drawableSize(w, h);
  renderer_->draw(sceneFrame(), w, h);
  window_->swap();
  resolution_.presented(*renderer_, newScene);
}

bool Session::rebuildGraphics(std::string& error) {
  if (!renderer_) return true;  // nothing was made yet: the first frame makes it all
  if (!renderer_->rebuildAfterContextLoss(error)) return false;
  // Every texture is read again, by name, when a frame next asks for it.
  textures_.clear();
  preloadedScene_ = nullptr;
  return true;
}

void Session::holdViewScale(bool automatic) {
  if (renderer_) resolution_.hold(automatic, *renderer_);
}

float Session::releaseViewScale() {
  if (!renderer_) return 1.0f;
  const float scale = renderer_->viewScale();
  resolution_.release(*prefs_, *renderer_);
  return scale;
}

namespace {

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(size_t(p * double(v.size())), v.size() - 1)];
}

}  // namespace

Session::DrawFigures Session::DrawFigures::of(const std::vector<double>& ms, float scale) {
  DrawFigures figures;
  figures.frames = long(ms.size());
  figures.p50 = percentile(ms, 0.5);
  figures.p90 = percentile(ms, 0.9);
  figures.p99 = percentile(ms, 0.99);
  figures.scale = scale;
  return figures;
}

}  // namespace kr

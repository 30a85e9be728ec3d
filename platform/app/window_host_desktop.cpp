// The desktop's frames: a loop of its own, paced by the display's swaps. The harness's `window`
// runs the same frames a few at a time, so a check can drive the real window from outside.
#include <algorithm>
#include <cstdio>

#include "platform/app/sdl_library.h"
#include "platform/app/session.h"
#include "platform/app/window_host.h"

namespace kr {

bool Session::windowFrame() {
  if (!host_) {
    host_ = std::make_unique<WindowHost>(*this);
    pads_ = &host_->pads_;
    sdl().InitSubSystem(SDL_INIT_GAMECONTROLLER);
    lastWindowFrame_ = sdl().GetPerformanceCounter();
  }
  if (host_->closed || engine_->quitRequested()) return false;
  Uint64 now = sdl().GetPerformanceCounter();
  const double frequency = static_cast<double>(sdl().GetPerformanceFrequency());
  // A stall (a dragged window, a breakpoint) must not become one giant step.
  float dt = static_cast<float>(std::min((now - lastWindowFrame_) / frequency, 0.1));
  lastWindowFrame_ = now;
  engine_->input().backRequested = false;
  engine_->input().focusLost = false;
  engine_->frame(*host_, dt);
  return !host_->closed && !engine_->quitRequested() && !engine_->loadFailure();
}

void Session::closeWindowFrames() {
  if (!host_) return;
  for (SDL_GameController* pad : host_->pads_) sdl().GameControllerClose(pad);
  pads_ = nullptr;
  host_.reset();
  rememberWindowPlace();
  flush();
}

int Session::runFrames() {
  while (windowFrame()) {
  }
  int status = 0;
  if (engine_->loadFailure()) {
    std::fprintf(stderr, "kickroll: %s\n", engine_->loadFailure()->c_str());
    status = 2;
  }
  closeWindowFrames();
  return status;
}

bool Session::playWindowFrames(long frames, bool& ended, std::string& error) {
  ended = false;
  if (options_.headless || !window_ || !renderer_) {
    error = "window needs the game's own window: start it without --headless";
    return false;
  }
  for (long i = 0; i < frames && !ended; ++i) ended = !windowFrame();
  if (ended) closeWindowFrames();
  return true;
}

}  // namespace kr

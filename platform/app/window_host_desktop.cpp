// The desktop's frames: a loop of its own, paced by the display's swaps.
#include <algorithm>
#include <cstdio>

#include "platform/app/sdl_library.h"
#include "platform/app/session.h"
#include "platform/app/window_host.h"

namespace kr {

int Session::runFrames() {
  WindowHost host(*this);
  pads_ = &host.pads_;
  Uint64 last = sdl().GetPerformanceCounter();
  const double frequency = static_cast<double>(sdl().GetPerformanceFrequency());
  int status = 0;
  while (!host.closed && !engine_->quitRequested()) {
    Uint64 now = sdl().GetPerformanceCounter();
    // A stall (a dragged window, a breakpoint) must not become one giant step.
    float dt = static_cast<float>(std::min((now - last) / frequency, 0.1));
    last = now;
    engine_->input().backRequested = false;
    engine_->input().focusLost = false;
    engine_->frame(host, dt);
    if (engine_->loadFailure()) {
      std::fprintf(stderr, "kickroll: %s\n", engine_->loadFailure()->c_str());
      status = 2;
      break;
    }
  }
  for (SDL_GameController* pad : host.pads_) sdl().GameControllerClose(pad);
  pads_ = nullptr;
  rememberWindowPlace();
  flush();
  return status;
}

}  // namespace kr

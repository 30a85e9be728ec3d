// The page's frames: the browser's animation callback runs them.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>

#include "platform/app/sdl_library.h"
#include "platform/app/session.h"
#include "platform/app/web_page.h"
#include "platform/app/window_host.h"

namespace kr {
namespace {

// The page's animation callback runs the same frame as the desktop loop; the browser, not
// this loop, decides when the next one comes (and stops calling it while the page is hidden).
struct PageLoop {
  Session* session = nullptr;
  WindowHost* host = nullptr;
  double last = 0;
  Engine* engine = nullptr;
};

void pageFrame(void* arg) {
  auto* loop = static_cast<PageLoop*>(arg);
  double now = emscripten_get_now();
  // A hidden page gets no frames: coming back must not become one giant step.
  float dt = static_cast<float>(std::min((now - loop->last) / 1000.0, 0.1));
  loop->last = now;
  Input& in = loop->engine->input();
  in.backRequested = false;
  in.focusLost = false;
  page::beforeFrame(in);
  int w = 0, h = 0;
  // A new canvas size (a rotated phone) brings new safe-area insets with it.
  static bool first = true;
  if (page::fitCanvas(w, h) || first) {
    loop->host->resize(w, h);
    loop->engine->setSafeInsets(page::safeInsets());
    first = false;
  }
  loop->engine->frame(*loop->host, dt);
  if (loop->engine->loadFailure()) {
    std::fprintf(stderr, "kickroll: %s\n", loop->engine->loadFailure()->c_str());
    emscripten_cancel_main_loop();
    return;
  }
  page::afterFrame(*loop->session);
}

}  // namespace

int Session::runFrames() {
  // Touches drive the joystick and buttons as fingers; a synthetic mouse would press twice.
  sdl().SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  static WindowHost* pageHost = new WindowHost(*this);
  pads_ = &pageHost->pads_;
  static PageLoop loop{this, pageHost, emscripten_get_now(), engine_.get()};
  page::attach(*this);
  // Never returns: the page owns the loop from here on.
  emscripten_set_main_loop_arg(pageFrame, &loop, 0, 1);
  return 0;
}

bool Session::windowFrame() {
  return false;  // the browser calls pageFrame
}

void Session::closeWindowFrames() {}

bool Session::playWindowFrames(long, bool& ended, std::string& error) {
  ended = false;
  error = "window needs the game's own window; the page's frames are the browser's";
  return false;
}

}  // namespace kr

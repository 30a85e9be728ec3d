// The harness's `draw` in the page: a page presents only between tasks, so a loop here would time
// nothing the player sees. The page's `kickroll.run` spans its own animation frames instead
// (page.js), around these two exports.
#include <emscripten.h>

#include "platform/app/session.h"
#include "platform/app/web_page.h"

namespace kr {

bool Session::drawFrames(long, bool, DrawFigures&, std::string& error, const std::function<void()>&) {
  error = "draw runs through the page's kickroll.run, which spans the page's own animation frames";
  return false;
}

}  // namespace kr

extern "C" {

// Before the span: dynamic resolution on (1) or the full view (0) for its frames.
EMSCRIPTEN_KEEPALIVE void kickroll_draw_begin(int automatic) {
  if (kr::Session* s = kr::page::attached()) s->holdViewScale(automatic != 0);
}

// After it: the player's choice again; the view scale of the span's last frame.
EMSCRIPTEN_KEEPALIVE double kickroll_draw_end() {
  kr::Session* s = kr::page::attached();
  return s ? s->releaseViewScale() : 1.0;
}
}

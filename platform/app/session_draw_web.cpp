// The harness's `draw` in the page: a page presents only between tasks, so a loop here would time
// nothing the player sees. The page's `kickroll.run` spans the animation frames itself (page.js).
#include "platform/app/session.h"

namespace kr {

bool Session::drawFrames(long, bool, DrawFigures&, std::string& error) {
  error = "draw runs through the page's kickroll.run, which spans the page's own animation frames";
  return false;
}

}  // namespace kr

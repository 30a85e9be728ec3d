// The harness's `window N`: N frames of the game's real window as the player gets them, its own
// keys, pointer and pads included, so a check outside the game (tools/window-check.sh) can press
// real keys and read `state` between the frames.
#include <cstdlib>

#include "platform/app/harness.h"
#include "platform/app/session.h"

namespace kr {

std::optional<int> Harness::window(const Call& c) {
  char* end = nullptr;
  const long n = std::strtol(c[1].c_str(), &end, 10);
  if (c[1].empty() || *end != 0 || n < 1 || n > kMaxFrames)
    return fail(kBadCommand,
                "window takes a count from 1 to " + std::to_string(kMaxFrames) + ", not \"" + c[1] + "\"");
  bool ended = false;
  std::string error;
  if (!session_.playWindowFrames(n, ended, error)) return fail(kBadCommand, error);
  if (session_.engine().loadFailure()) return afterFrames(false);
  if (ended) {
    // The player quit or closed the window: the run ends as at `quit`.
    reportQuit();
    return kDone;
  }
  return std::nullopt;
}

}  // namespace kr

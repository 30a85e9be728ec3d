// The harness's `draw N [auto]`: N real frames drawn and presented back to back, and their times
// as one JSON line.
#include <cstdlib>
#include <ostream>

#include "platform/app/harness.h"
#include "platform/app/session.h"

namespace kr {

std::optional<int> Harness::draw(const Call& c) {
  char* end = nullptr;
  const long n = std::strtol(c[1].c_str(), &end, 10);
  if (c[1].empty() || *end != 0 || n < 1 || n > kMaxFrames)
    return fail(kBadCommand,
                "draw takes a count from 1 to " + std::to_string(kMaxFrames) + ", not \"" + c[1] + "\"");
  if (c.arguments() == 2 && c[2] != "auto")
    return fail(kBadCommand,
                "draw takes \"auto\" after its count (dynamic resolution), not \"" + c[2] + "\"");
  Session::DrawFigures f;
  std::string error;
  if (!session_.drawFrames(n, c.arguments() == 2, f, error)) return fail(kBadCommand, error);
  nlohmann::ordered_json figures = {
      {"frames", f.frames}, {"p50", f.p50}, {"p90", f.p90}, {"p99", f.p99}, {"scale", f.scale}};
  out_ << nlohmann::ordered_json{{"draw", figures}}.dump() << "\n";
  out_.flush();
  if (session_.engine().loadFailure()) return afterFrames(false);
  return std::nullopt;
}

}  // namespace kr

/*
 * Turns a ball's path into short text and back. encodeGhost rounds each coordinate to centimetres
 * and has put write its change from the previous point; decodeGhost has take read the changes and
 * sums them again. Both start from zero and go x, y, z, so the two loops must change together.
 */
#include "game/run/ghost_path.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kr::game {
namespace {

// Each character carries five bits of a number: the first 32 end the number, the other 32 say that
// more characters follow.
constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr size_t kMaxPoints = 36000;            // an hour at ten a second; a course lasts a minute or two
constexpr int64_t kMaxCentimetres = 100000000;  // a kilometre is 100000: anything past this is not ours

int digitOf(char c) {
  for (int i = 0; i < 64; ++i)
    if (kDigits[i] == c) return i;
  return -1;
}

int64_t centimetres(float v) {
  const double cm = std::nearbyint(static_cast<double>(v) * 100.0);
  return static_cast<int64_t>(std::clamp(cm, -1e8, 1e8));
}

// The sign goes in the lowest bit, so small changes stay short either way: 0, -1, 1, -2 become 0,
// 1, 2, 3. A change of 280 becomes 560, written low bits first as 16 (more follow) and 17: "wR".
void put(std::string& out, int64_t value) {
  uint64_t z = value < 0 ? (static_cast<uint64_t>(-(value + 1)) << 1) | 1 : static_cast<uint64_t>(value) << 1;
  while (z >= 32) {
    out.push_back(kDigits[32 + (z & 31)]);
    z >>= 5;
  }
  out.push_back(kDigits[z]);
}

bool take(const std::string& in, size_t& at, int64_t& value) {
  uint64_t z = 0;
  // Eight characters at most, which bounds the shift; the largest change put is given here,
  // 200000000, needs six.
  for (int shift = 0; shift < 40; shift += 5) {
    if (at >= in.size()) return false;
    const int d = digitOf(in[at++]);
    if (d < 0) return false;
    z |= static_cast<uint64_t>(d & 31) << shift;
    if (d < 32) {
      value = (z & 1) ? -static_cast<int64_t>(z >> 1) - 1 : static_cast<int64_t>(z >> 1);
      return true;
    }
  }
  return false;
}

}  // namespace

glm::vec3 onGhostGrid(glm::vec3 p) {
  return {static_cast<float>(centimetres(p.x)) / 100.0f, static_cast<float>(centimetres(p.y)) / 100.0f,
          static_cast<float>(centimetres(p.z)) / 100.0f};
}

std::string encodeGhost(const GhostPath& path) {
  std::string out = path.finished ? "1f:" : "1c:";
  out.reserve(out.size() + path.points.size() * 5);
  int64_t last[3] = {0, 0, 0};
  for (const glm::vec3& p : path.points) {
    for (int i = 0; i < 3; ++i) {
      // Differences are taken between rounded values, so rounding errors do not add up along the
      // path.
      const int64_t v = centimetres(p[i]);
      put(out, v - last[i]);
      last[i] = v;
    }
  }
  return out;
}

std::optional<GhostPath> decodeGhost(const std::string& text) {
  if (text.size() < 3 || text[0] != '1' || text[2] != ':' || (text[1] != 'f' && text[1] != 'c'))
    return std::nullopt;
  GhostPath path;
  path.finished = text[1] == 'f';
  int64_t last[3] = {0, 0, 0};
  for (size_t at = 3; at < text.size();) {
    if (path.points.size() >= kMaxPoints) return std::nullopt;
    glm::vec3 p;
    for (int i = 0; i < 3; ++i) {
      int64_t d = 0;
      if (!take(text, at, d)) return std::nullopt;
      last[i] += d;
      // Checked after every addition, so a long run of large changes cannot overflow the sum.
      if (last[i] > kMaxCentimetres || last[i] < -kMaxCentimetres) return std::nullopt;
      p[i] = static_cast<float>(last[i]) / 100.0f;
    }
    path.points.push_back(p);
  }
  return path;
}

}  // namespace kr::game

// The bot: steers the ball through a level through the same joystick axis a player uses. It sees
// only what stands within its view distance ahead, and only as it was a reaction time ago; a moving
// obstacle it follows along the path it was seen walking, as a player who watches it would. On that
// picture it searches a grid of
// lanes ahead for a path the ball can steer (a lane may shift only as far as the ball can move in
// that distance). With no delay and a long view it is the autopilot that proves every level can be
// finished; with a delay and a short view it measures how quick a player a level asks for.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "game/run/PathMovement.h"
#include "platform/core/engine.h"

namespace kr::test {

inline const std::set<std::string>& crashTags() {
  static const std::set<std::string> tags{"Obstacle", "Horse",   "Sheep", "Lion", "Bird",
                                          "Elephant", "Penguin", "Man",   "Car"};
  return tags;
}

class Bot {
 public:
  // A player: steers on what it saw `reactionSeconds` ago, sees what stands within `viewDistance`
  // of road ahead (nearer than that an obstacle is drawn too small to read on a phone), and its
  // thumb wanders: `noise` is how far, in units across the road, the ball drifts off the line the
  // player means, seeded so a run replays exactly.
  Bot(float reactionSeconds, float viewDistance, float noise = 0.0f, uint64_t seed = 0)
      : delay_(reactionSeconds), view_(viewDistance), noise_(noise), random_(seed) {}

  float axis(Engine& engine) {
    Scene* scene = engine.scene();
    Object* player = scene ? scene->find("Player") : nullptr;
    if (!player || !player->body) return 0.0f;
    if (scene != scene_) {  // a new level: nothing seen yet
      scene_ = scene;
      history_.clear();
      road_ = roadOf(*scene);
    }
    const double now = engine.time().gameTime();
    const glm::vec3 p = player->body->position();
    history_.push_back(look(*scene, now, p.z));
    while (history_.size() > 1 && history_[1].time <= now - delay_ + 1e-9) history_.pop_front();
    const Snapshot& seen = history_.front();
    glm::vec3 judged = p;
    if (noise_ > 0) {
      // The player misjudges where the ball is by a slow wander (about a third of a second long,
      // `noise` units at one standard deviation), so the ball runs that far off the line it means.
      wander_ = 0.95f * wander_ + 0.3f * gaussian();
      judged.x += noise_ * wander_;
    }
    return steer(seen, now, judged, std::max(player->body->velocity().z, 20.0f));
  }

 private:
  struct Seen {
    glm::vec3 min, max;
    const game::PathMovement* path;  // null for what stands still
    double pathTime;                 // the walker's own clock when it was seen
  };
  struct Snapshot {
    double time;
    std::vector<Seen> seen;
  };

  // The lanes the bot weighs span this far either side of the ball.
  static constexpr float kHalfWidth = 14.0f, kMargin = 0.5f + 0.2f, kCell = 0.125f, kStep = 1.0f;
  // Past the margin a player likes this much more room either side, and pays a little for every
  // cell it moves, so that it keeps a steady line where nothing is in the way.
  static constexpr float kRoom = 1.0f, kMoveCost = 0.002f;
  // A walker is given the room it covers this long either way of when the ball gets there.
  static constexpr double kWalkerSlack = 0.1;

  // A stretch of the drawn road: the box under it, seen from above.
  struct Stretch {
    float z0, z1;       // along the course
    float x, z, slope;  // the centre line: x at z, and its drift per unit of z
    float half;         // half its width across x
  };

  // The road as it is drawn: the pieces of the level's ground.
  static std::vector<Stretch> roadOf(Scene& scene) {
    std::vector<Stretch> out;
    Object* ground = scene.find("Ground");
    if (!ground || !ground->mesh) return out;
    for (const SubMesh& p : ground->mesh->pieces) {
      const glm::vec3 along = p.rotation * glm::vec3(0, 0, 1);
      const float slope = along.x / along.z, yaw = std::atan(slope);
      const float reach = 0.5f * p.size.z * std::abs(along.z);
      const glm::vec3 c = ground->transform.position + p.offset;
      out.push_back({c.z - reach, c.z + reach, c.x, c.z, slope, 0.5f * p.size.x / std::cos(yaw)});
    }
    std::sort(out.begin(), out.end(), [](const Stretch& a, const Stretch& b) { return a.z0 < b.z0; });
    return out;
  }

  // Where across the road the ball's centre may be at z, with room to spare: [from, to] spans.
  void roadAt(float z, std::vector<std::pair<float, float>>& spans) const {
    spans.clear();
    if (road_.empty()) {
      spans.push_back({-6.0f + kMargin, 6.0f - kMargin});
      return;
    }
    // The stretches meet end to end: only the last few to start before z can hold it.
    auto end =
        std::upper_bound(road_.begin(), road_.end(), z, [](float v, const Stretch& s) { return v < s.z0; });
    for (auto it = end; it != road_.begin() && end - it < 4;) {
      --it;
      if (z > it->z1) continue;
      const float centre = it->x + (z - it->z) * it->slope, room = it->half - kMargin + 0.05f;
      if (room > 0) spans.push_back({centre - room, centre + room});
    }
  }

  Snapshot look(Scene& scene, double now, float ballZ) const {
    Snapshot s{now, {}};
    for (auto& o : scene.objects()) {
      // A closed lane's painted cross is read as a person reads it: that lane is shut further on.
      if (!o->body && o->mesh && o->name().rfind("LaneClosed", 0) == 0) {
        const glm::vec3 m = o->transform.position;
        if (m.z < ballZ - 4.0f || m.z > ballZ + view_) continue;
        s.seen.push_back({{m.x - 1.6f, 0.0f, m.z + 10.0f}, {m.x + 1.6f, 1.0f, m.z + 70.0f}, nullptr, 0.0});
        continue;
      }
      if (!o->body || !o->activeInHierarchy() || o->markedForDestroy()) continue;
      const bool crash = crashTags().count(o->tag()) > 0;
      if (!crash && o->tag() != "Border") continue;
      Seen seen;
      o->body->bounds(seen.min, seen.max);
      if (seen.max.z < ballZ - 4.0f || seen.min.z > ballZ + view_) continue;
      seen.path = o->find<game::PathMovement>();
      seen.pathTime = seen.path ? seen.path->elapsed() : 0.0;
      s.seen.push_back(seen);
    }
    return s;
  }

  float steer(const Snapshot& seen, double now, glm::vec3 p, float forward) const {
    const int steps = std::max(8, static_cast<int>(std::ceil(view_ / kStep)));
    const int cells = static_cast<int>((2 * (kHalfWidth - kMargin)) / kCell) + 1;
    // Cells the ball can cross between step k and k + 1, spread so that their sum stays exact.
    const double perStep = 15.0 * 0.85 * kStep / forward / kCell;
    std::vector<int> shifts(static_cast<size_t>(steps) + 1);
    for (int k = 0; k <= steps; ++k)
      shifts[static_cast<size_t>(k)] =
          std::max(1, static_cast<int>(std::floor(perStep * (k + 1)) - std::floor(perStep * k)));
    auto shiftAt = [&](int k) { return shifts[static_cast<size_t>(k)]; };
    const float left = std::round((p.x - kHalfWidth + kMargin) / kCell) * kCell;
    auto xOf = [&](int i) { return left + i * kCell; };
    // free[k][i]: the ball's centre at lane i, k steps ahead, is on the road and touches nothing.
    std::vector<std::vector<char>> free(static_cast<size_t>(steps) + 1,
                                        std::vector<char>(static_cast<size_t>(cells), 1));
    std::vector<std::pair<float, float>> spans;
    for (int k = 0; k <= steps; ++k) {
      roadAt(p.z + k * kStep, spans);
      for (int i = 0; i < cells; ++i) {
        bool on = false;
        for (auto& [from, to] : spans) on = on || (xOf(i) >= from && xOf(i) <= to);
        if (!on) free[static_cast<size_t>(k)][static_cast<size_t>(i)] = 0;
      }
    }
    for (const Seen& o : seen.seen) {
      // How far along the road a walker's path can take it: steps it cannot reach are skipped
      // before its pose is worked out.
      float reach = 0.0f;
      if (o.path)
        for (const glm::vec3& q : o.path->points) reach = std::max(reach, 2 * std::abs(q.z) + 0.2f);
      for (int k = 0; k <= steps; ++k) {
        const float z = p.z + k * kStep;
        if (z + 0.5f + kStep * 0.5f < o.min.z - reach || z - 0.5f - kStep * 0.5f > o.max.z + reach) continue;
        glm::vec3 lo = o.min, hi = o.max;
        if (o.path) {
          // Where the walker will be when the ball gets there, from where it was last seen, with
          // the room it covers in kWalkerSlack either way.
          const double ahead = (now - seen.time) + k * kStep / forward;
          const glm::vec3 from = o.path->positionAt(o.pathTime);
          glm::vec3 a = o.path->positionAt(o.pathTime + ahead - kWalkerSlack) - from;
          glm::vec3 b = o.path->positionAt(o.pathTime + ahead + kWalkerSlack) - from;
          lo += glm::min(a, b) - 0.1f;
          hi += glm::max(a, b) + 0.1f;
        }
        if (lo.y > p.y + 0.52f || hi.y < p.y - 0.5f) continue;  // passes over the ball
        if (z + 0.5f + kStep * 0.5f < lo.z || z - 0.5f - kStep * 0.5f > hi.z) continue;
        // Only the lanes near the obstacle need the exact test.
        auto cellOf = [&](float x) { return std::clamp(x / kCell, -1.0f, static_cast<float>(cells)); };
        const int first = std::max(0, static_cast<int>(std::floor(cellOf(lo.x - kMargin - xOf(0)))));
        const int last = std::min(cells - 1, static_cast<int>(std::ceil(cellOf(hi.x + kMargin - xOf(0)))));
        for (int i = first; i <= last; ++i)
          if (xOf(i) > lo.x - kMargin && xOf(i) < hi.x + kMargin)
            free[static_cast<size_t>(k)][static_cast<size_t>(i)] = 0;
      }
    }
    // The line a player takes: through the middle of the room there is, not grazing what it must
    // miss, and moving early rather than at the last moment. cost[k][i] is the cheapest way on from
    // lane i at step k: a free cell costs more the closer it is to something in its row, a blocked
    // one costs far more the nearer it is (so with no way through, the bot still takes the longest).
    const int want = static_cast<int>(kRoom / kCell);
    std::vector<std::vector<float>> cost(static_cast<size_t>(steps) + 1,
                                         std::vector<float>(static_cast<size_t>(cells), 0.0f));
    std::vector<int> room(static_cast<size_t>(cells));
    for (int k = steps; k >= 0; --k) {
      const auto& row = free[static_cast<size_t>(k)];
      int run = want;
      for (int i = 0; i < cells; ++i) {
        run = row[static_cast<size_t>(i)] ? std::min(run + 1, want) : 0;
        room[static_cast<size_t>(i)] = run;
      }
      run = want;
      for (int i = cells - 1; i >= 0; --i) {
        run = row[static_cast<size_t>(i)] ? std::min(run + 1, want) : 0;
        room[static_cast<size_t>(i)] = std::min(room[static_cast<size_t>(i)], run);
      }
      auto& here = cost[static_cast<size_t>(k)];
      for (int i = 0; i < cells; ++i) {
        float c;
        if (!row[static_cast<size_t>(i)]) {
          // Steeply dearer the nearer it is: one blocked cell close by costs more than many far off.
          const float nearness = static_cast<float>(steps + 1 - k);
          c = 1000.0f * nearness * nearness * nearness;
        } else {
          const float tight =
              static_cast<float>(want - room[static_cast<size_t>(i)]) / static_cast<float>(want);
          c = tight * tight;
        }
        if (k < steps) {
          const auto& next = cost[static_cast<size_t>(k) + 1];
          float best = 1e30f;
          for (int j = std::max(0, i - shiftAt(k)); j <= std::min(cells - 1, i + shiftAt(k)); ++j)
            best = std::min(best,
                            next[static_cast<size_t>(j)] + kMoveCost * static_cast<float>(std::abs(i - j)));
          c += best;
        }
        here[static_cast<size_t>(i)] = c;
      }
    }
    int lane = std::clamp(static_cast<int>(std::lround((p.x - xOf(0)) / kCell)), 0, cells - 1);
    for (int k = 1; k <= 3; ++k) {
      const auto& row = cost[static_cast<size_t>(k)];
      int best = lane;
      float lowest = 1e30f;
      for (int d = 0; d <= shiftAt(k - 1); ++d)
        for (int j : {lane - d, lane + d}) {
          if (j < 0 || j >= cells) continue;
          const float c = row[static_cast<size_t>(j)] + kMoveCost * static_cast<float>(d);
          if (c < lowest - 1e-4f) lowest = c, best = j;
        }
      lane = best;
    }
    return std::clamp((xOf(lane) - p.x) / 0.15f, -1.0f, 1.0f);
  }

  // A standard normal number from the bot's own seeded generator (splitmix64, Box-Muller).
  float gaussian() {
    auto next = [&] {
      uint64_t z = (random_ += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      return static_cast<double>((z ^ (z >> 31)) >> 11) * (1.0 / 9007199254740992.0);
    };
    const double u = std::max(next(), 1e-12), v = next();
    return static_cast<float>(std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v));
  }

  float delay_, view_, noise_;
  uint64_t random_;
  float wander_ = 0.0f;
  Scene* scene_ = nullptr;
  std::vector<Stretch> road_;
  std::deque<Snapshot> history_;
};

// The autopilot: an instant reaction and a long view. With no delay the bot keeps nothing from one
// frame to the next, so a fresh one each frame steers the same.
inline float autopilotAxis(Engine& engine) {
  Bot bot(0.0f, 60.0f);
  return bot.axis(engine);
}

}  // namespace kr::test

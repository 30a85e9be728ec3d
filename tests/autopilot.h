// The autopilot: steers the ball through a level by looking ahead for obstacles and heading for the
// widest free lane, through the same joystick axis a player uses. Used to prove every level can be
// finished and to measure how fast the game simulates.
#pragma once
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace kr::test {

inline const std::set<std::string>& crashTags() {
  static const std::set<std::string> tags{"Obstacle", "Horse",   "Sheep", "Lion", "Bird",
                                          "Elephant", "Penguin", "Man",   "Car"};
  return tags;
}

// The joystick axis that steers along a path free of obstacles, found by searching a grid of
// lanes ahead of the ball (a lane may shift only as far as the ball can steer in that distance).
inline float autopilotAxis(Engine& engine) {
  Scene* scene = engine.scene();
  Object* player = scene ? scene->find("Player") : nullptr;
  if (!player || !player->body) return 0.0f;
  const glm::vec3 p = player->body->position();
  const float forward = std::max(player->body->velocity().z, 20.0f);
  constexpr float kHalfWidth = 6.0f, kMargin = 0.5f + 0.12f, kCell = 0.125f, kStep = 1.0f;
  constexpr int kSteps = 24;
  const int cells = static_cast<int>((2 * (kHalfWidth - kMargin)) / kCell) + 1;
  const int shift = std::max(1, static_cast<int>(15.0f * 0.85f * kStep / forward / kCell));
  auto xOf = [&](int i) { return -kHalfWidth + kMargin + i * kCell; };
  // free[k][i]: the ball's centre at lane i, k steps ahead, touches nothing.
  std::vector<std::vector<char>> free(kSteps + 1, std::vector<char>(static_cast<size_t>(cells), 1));
  for (auto& o : scene->objects()) {
    if (!o->body || !crashTags().count(o->tag()) || !o->activeInHierarchy()) continue;
    glm::vec3 c = o->body->position(), half = o->transform.scale * 0.5f;
    for (int k = 0; k <= kSteps; ++k) {
      float z = p.z + k * kStep;
      if (z + 0.5f + kStep * 0.5f < c.z - half.z || z - 0.5f - kStep * 0.5f > c.z + half.z) continue;
      for (int i = 0; i < cells; ++i)
        if (std::abs(xOf(i) - c.x) < half.x + kMargin)
          free[static_cast<size_t>(k)][static_cast<size_t>(i)] = 0;
    }
  }
  // ok[k][i]: from lane i at step k a free path runs to the end of the window.
  auto ok = free;
  for (int k = kSteps - 1; k >= 0; --k)
    for (int i = 0; i < cells; ++i) {
      if (!free[static_cast<size_t>(k)][static_cast<size_t>(i)]) continue;
      bool any = false;
      for (int j = std::max(0, i - shift); j <= std::min(cells - 1, i + shift) && !any; ++j)
        any = ok[static_cast<size_t>(k) + 1][static_cast<size_t>(j)];
      ok[static_cast<size_t>(k)][static_cast<size_t>(i)] = any;
    }
  int here = std::clamp(static_cast<int>(std::lround((p.x - xOf(0)) / kCell)), 0, cells - 1);
  // Follow the path greedily: stay in lane when it can, else the nearest lane that keeps a path.
  int lane = here;
  for (int k = 1; k <= 3; ++k) {
    int best = -1;
    for (int d = 0; d <= shift && best < 0; ++d)
      for (int j : {lane - d, lane + d})
        if (best < 0 && j >= 0 && j < cells && ok[static_cast<size_t>(k)][static_cast<size_t>(j)]) best = j;
    if (best < 0) break;
    lane = best;
  }
  return std::clamp((xOf(lane) - p.x) / 0.4f, -1.0f, 1.0f);
}

}  // namespace kr::test

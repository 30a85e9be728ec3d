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
  static const std::set<std::string> tags{"Obstacle", "Horse", "Sheep", "Lion", "Bird",
                                          "Elephant", "Penguin", "Man", "Car"};
  return tags;
}

// The joystick axis that steers towards a free lane ahead; 0 when the way is clear.
inline float autopilotAxis(Engine& engine, float lookAhead = 16.0f) {
  Scene* scene = engine.scene();
  Object* player = scene ? scene->find("Player") : nullptr;
  if (!player || !player->body) return 0.0f;
  glm::vec3 p = player->body->position();
  const float halfWidth = 6.0f, margin = 0.5f + 0.35f;
  // Blocked stretches of x within the look-ahead window, each widened by the ball and a margin.
  std::vector<std::pair<float, float>> blocked;
  for (auto& o : scene->objects()) {
    if (!o->body || !crashTags().count(o->tag()) || !o->activeInHierarchy()) continue;
    glm::vec3 c = o->body->position(), half = o->transform.scale * 0.5f;
    if (c.z + half.z < p.z - 0.5f || c.z - half.z > p.z + lookAhead) continue;
    blocked.push_back({c.x - half.x - margin, c.x + half.x + margin});
  }
  std::sort(blocked.begin(), blocked.end());
  // Free lanes between the blocked stretches; the chosen one is the closest that is wide enough.
  float best = p.x, bestCost = 1e9f, from = -halfWidth + margin;
  auto consider = [&](float a, float b) {
    if (b - a < 0.05f) return;
    float target = std::clamp(p.x, a, b);
    float cost = std::abs(target - p.x) - 0.2f * (b - a);
    if (cost < bestCost) bestCost = cost, best = (target == p.x && b - a > 1.0f) ? target : (a + b) * 0.5f;
  };
  for (auto& [a, b] : blocked) {
    consider(from, std::min(a, halfWidth - margin));
    from = std::max(from, b);
  }
  consider(from, halfWidth - margin);
  return std::clamp((best - p.x) / 1.2f, -1.0f, 1.0f);
}

}  // namespace kr::test

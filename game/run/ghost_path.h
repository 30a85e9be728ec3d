// The path of a run's ball as the save keeps it: positions at a fixed rate, in whole centimetres,
// each written as its change from the one before in a few printable characters, so a minute's run
// is about 3 KB of text in one string key. The text says whether the run reached the finish.
#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kr::game {

struct GhostPath {
  bool finished = false;
  std::vector<glm::vec3> points;  // each on the centimetre grid
};

// The nearest point on the centimetre grid: what a recorded position becomes.
glm::vec3 onGhostGrid(glm::vec3 p);

std::string encodeGhost(const GhostPath& path);
// None for text that is not a path this game wrote (empty, cut short, another version, too long).
std::optional<GhostPath> decodeGhost(const std::string& text);

}  // namespace kr::game

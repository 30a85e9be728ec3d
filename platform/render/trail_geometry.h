// Trails as camera-facing ribbons: two vertices per point, alpha from 0 at the tail (first point)
// to the colour's alpha at the head, a little narrower at the tail; all trails in one triangle list.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/draw/frame.h"

namespace kr::render {

struct TrailVertex {
  glm::vec3 position;
  glm::vec4 color;
  float across;  // -1..1 across the ribbon
};

// Appends triangles (3 vertices each). Non-finite points are dropped, as are trails with fewer
// than two distinct points.
void buildTrails(const std::vector<TrailDraw>& trails, const glm::vec3& cameraPos,
                 std::vector<TrailVertex>& out);

}  // namespace kr::render

// Turns a Frame's UI list into one vertex array of pixel-space quads and as few batches as
// possible: quads, circles and text of every size share one batch; only a change of quad texture
// starts a new one. Items keep the Frame's order.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/draw/frame.h"
#include "platform/render/font_atlas.h"

namespace kr::render {

enum class UiMode { Solid = 0, Image = 1, Glyph = 2, Disc = 3 };

struct UiVertex {                    // 44 bytes; four per quad
  float x, y;                        // pixels, origin top left
  float u, v;                        // atlas or image coordinates
  uint8_t color[4];                  // RGBA8
  float lx, ly;                      // pixels from the rect's centre
  float halfW, halfH, radius, mode;  // shape: radius = corner radius, or ring stroke for discs
  float soft;                        // width of the edge's fade in pixels (1: anti-aliased, more: blurred)
};

struct UiBatch {
  size_t firstQuad = 0, quadCount = 0;
  TextureId image = 0;  // the quads' texture in this batch (0: none)
};

struct UiGeometry {
  std::vector<UiVertex> vertices;
  std::vector<UiBatch> batches;
};

// Prepares the atlas for the text sizes in use, then lays everything out. Items with NaN/inf
// numbers or empty rects are skipped.
void buildUi(const std::vector<UiDraw>& ui, const CanvasTransform& canvas, FontAtlas* atlas,
             const std::function<bool(TextureId)>& textureKnown, UiGeometry& out);

}  // namespace kr::render

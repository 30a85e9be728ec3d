// The UI canvas: laid out for a 1080x1920 portrait reference, scaled uniformly to fit any window
// and centred (letterboxed when the window is wider or taller than 9:16).
#pragma once

namespace kr {

constexpr float kCanvasWidth = 1080.0f;
constexpr float kCanvasHeight = 1920.0f;

struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;  // canvas units, origin top left
  bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

struct CanvasTransform {
  float scale = 1.0f;    // pixels per canvas unit
  float offsetX = 0.0f;  // pixels from the window's left edge to the canvas
  float offsetY = 0.0f;  // pixels from the window's top edge to the canvas

  float toPixelX(float x) const { return offsetX + x * scale; }
  float toPixelY(float y) const { return offsetY + y * scale; }
  float toCanvasX(float px) const { return (px - offsetX) / scale; }
  float toCanvasY(float py) const { return (py - offsetY) / scale; }
};

inline CanvasTransform fitCanvas(int pixelWidth, int pixelHeight) {
  CanvasTransform t;
  float sx = pixelWidth / kCanvasWidth, sy = pixelHeight / kCanvasHeight;
  t.scale = sx < sy ? sx : sy;
  t.offsetX = (pixelWidth - kCanvasWidth * t.scale) * 0.5f;
  t.offsetY = (pixelHeight - kCanvasHeight * t.scale) * 0.5f;
  return t;
}

}  // namespace kr

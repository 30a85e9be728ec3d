// The UI canvas. Scenes are designed on a 1080x1920 portrait frame; a screen of any shape gets a
// canvas of the same scale with room to spare on one axis (at least 1080 wide and 1920 tall), and
// each element moves into that room by its anchor (see platform/ui/layout.h). Canvas units have their origin
// at the screen's top left; nothing is letterboxed.
#pragma once

namespace kr {

constexpr float kCanvasWidth = 1080.0f;  // the design frame
constexpr float kCanvasHeight = 1920.0f;

struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;  // canvas units, origin top left
  bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

struct CanvasTransform {
  float scale = 1.0f;    // pixels per canvas unit
  float offsetX = 0.0f;  // pixels from the window's left edge to the canvas's origin
  float offsetY = 0.0f;

  float toPixelX(float x) const { return offsetX + x * scale; }
  float toPixelY(float y) const { return offsetY + y * scale; }
  float toCanvasX(float px) const { return (px - offsetX) / scale; }
  float toCanvasY(float py) const { return (py - offsetY) / scale; }
};

// The scale at which the design frame just fits the target; the canvas covers the whole target.
inline CanvasTransform fitCanvas(int pixelWidth, int pixelHeight) {
  CanvasTransform t;
  float sx = pixelWidth / kCanvasWidth, sy = pixelHeight / kCanvasHeight;
  t.scale = sx < sy ? sx : sy;
  if (!(t.scale > 0)) t.scale = 1.0f;
  return t;
}

// Parts of the screen that a notch, rounded corners or a home bar cover, in pixels. The HUD keeps
// clear of them; backgrounds still reach the screen's edges. Zero on a desktop.
struct SafeInsets {
  float top = 0, right = 0, bottom = 0, left = 0;
};

// The screen the UI is laid out on: its size in pixels, its safe-area insets, and the canvas that
// follows from them.
class Screen {
 public:
  Screen() : Screen(int(kCanvasWidth), int(kCanvasHeight)) {}
  Screen(int pixelWidth, int pixelHeight, SafeInsets insets = {})
      : pixelWidth_(pixelWidth > 0 ? pixelWidth : 1),
        pixelHeight_(pixelHeight > 0 ? pixelHeight : 1),
        transform_(fitCanvas(pixelWidth_, pixelHeight_)) {
    auto clean = [](float v) { return v > 0 && v < 1e6f ? v : 0.0f; };  // NaN and negatives are 0
    insets_ = {clean(insets.top), clean(insets.right), clean(insets.bottom), clean(insets.left)};
  }

  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  const SafeInsets& insets() const { return insets_; }
  const CanvasTransform& transform() const { return transform_; }
  float scale() const { return transform_.scale; }
  // The whole screen in canvas units.
  float width() const { return pixelWidth_ / transform_.scale; }
  float height() const { return pixelHeight_ / transform_.scale; }
  UiRect full() const { return {0, 0, width(), height()}; }
  // The part clear of the insets, in canvas units (never less than nothing).
  UiRect safe() const {
    float s = transform_.scale;
    float l = insets_.left / s, t = insets_.top / s;
    float w = width() - l - insets_.right / s, h = height() - t - insets_.bottom / s;
    return {l, t, w > 0 ? w : 0, h > 0 ? h : 0};
  }

 private:
  int pixelWidth_, pixelHeight_;
  SafeInsets insets_;
  CanvasTransform transform_;
};

}  // namespace kr

/*
 * Converts a frame's UI draws into one vertex array, four vertices per quad, plus batches that
 * each use at most one image. buildUi first has the atlas prepare the glyphs of all texts, then
 * walks the draws in order and hands shapes and glyphs to Builder. Quads are appended in draw
 * order, so later draws land on top of earlier ones. Positions and sizes are converted from canvas
 * units to pixels on the way.
 */
#include "platform/render/ui_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/render/text_layout.h"

namespace kr::render {
namespace {

bool finite(float v) {
  return std::isfinite(v);
}
bool finiteRect(const UiRect& r) {
  return finite(r.x) && finite(r.y) && finite(r.w) && finite(r.h);
}
bool finiteColor(const glm::vec4& c) {
  return finite(c.x) && finite(c.y) && finite(c.z) && finite(c.w);
}

void toBytes(const glm::vec4& c, uint8_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
}

// Appends quads to the geometry it refers to and counts them in the last batch. needImage must run
// before shape or glyph, since both write to that batch.
class Builder {
 public:
  explicit Builder(UiGeometry& out) : out_(out) {}

  // Starts a new batch when `image` differs from the current batch's texture.
  void needImage(TextureId image) {
    // Image 0 means no image and fits any batch, and a batch without an image adopts the first one
    // that arrives. Solid, image 5, text, image 5, image 7 therefore makes two batches, split
    // before image 7.
    if (out_.batches.empty() ||
        (image != 0 && out_.batches.back().image != 0 && out_.batches.back().image != image)) {
      UiBatch b;
      b.firstQuad = out_.vertices.size() / 4;
      out_.batches.push_back(b);
    }
    if (image != 0) out_.batches.back().image = image;
  }

  // A shape quad: the pixel rect grown by `margin` so the anti-aliased edge has room.
  void shape(float cx, float cy, float hw, float hh, float radius, UiMode mode, const uint8_t color[4],
             float soft = 1.0f) {
    const float margin = soft;
    float ex = hw + margin, ey = hh + margin;
    const float corners[4][2] = {{-ex, -ey}, {ex, -ey}, {ex, ey}, {-ex, ey}};
    for (const auto& c : corners) {
      UiVertex v{};
      v.x = cx + c[0];
      v.y = cy + c[1];
      // Texture coordinates are 0..1 over the real rect and run past it in the margin: hw = 10
      // with a margin of 1 gives -0.05 to 1.05. The zero checks avoid dividing by an empty size.
      v.u = hw > 0 ? (c[0] + hw) / (2 * hw) : 0;
      v.v = hh > 0 ? (c[1] + hh) / (2 * hh) : 0;
      std::copy(color, color + 4, v.color);
      // Offset from the centre in pixels, which together with the half sizes and radius describes
      // the shape at each corner.
      v.lx = c[0];
      v.ly = c[1];
      v.halfW = hw;
      v.halfH = hh;
      v.radius = radius;
      v.mode = float(int(mode));
      v.soft = soft;
      out_.vertices.push_back(v);
    }
    ++out_.batches.back().quadCount;
  }

  void glyph(const GlyphQuad& q, const uint8_t color[4], float dx = 0, float dy = 0) {
    const float pos[4][4] = {{q.x0, q.y0, q.s0, q.t0},
                             {q.x1, q.y0, q.s1, q.t0},
                             {q.x1, q.y1, q.s1, q.t1},
                             {q.x0, q.y1, q.s0, q.t1}};
    for (const auto& p : pos) {
      // The shape fields stay zero for glyphs.
      UiVertex v{};
      v.x = p[0] + dx;
      v.y = p[1] + dy;
      v.u = p[2];
      v.v = p[3];
      std::copy(color, color + 4, v.color);
      v.mode = float(int(UiMode::Glyph));
      out_.vertices.push_back(v);
    }
    ++out_.batches.back().quadCount;
  }

 private:
  UiGeometry& out_;
};

}  // namespace

void buildUi(const std::vector<UiDraw>& ui, const CanvasTransform& canvas, FontAtlas* atlas,
             const std::function<bool(TextureId)>& textureKnown, UiGeometry& out) {
  out.vertices.clear();
  out.batches.clear();
  const float s = canvas.scale;
  if (!finite(s) || s <= 0) return;

  // All sizes and glyphs are gathered before any layout, because layoutText leaves out glyphs that
  // are not baked and scales its coordinates by the atlas height.
  if (atlas && atlas->loaded()) {
    std::vector<GlyphRequest> requests;
    for (const UiDraw& d : ui)
      if (d.kind == UiDraw::Kind::Text && !d.text.empty())
        if (int px = textPixelSize(d.fontSize, s); px > 0) {
          requests.push_back({px, {}});
          glyphsOf(*atlas, d.text, requests.back().glyphs);
        }
    if (!requests.empty()) atlas->prepare(requests);
  }

  Builder b(out);
  std::vector<GlyphQuad> glyphs;
  for (const UiDraw& d : ui) {
    // A draw with zero alpha is dropped whole, including its shadow.
    if (!finiteRect(d.rect) || !finiteColor(d.color) || d.color.w <= 0.0f) continue;
    uint8_t color[4];
    toBytes(d.color, color);
    const bool shadow = finiteColor(d.shadowColor) && d.shadowColor.w > 0.0f;
    uint8_t shadowColor[4];
    toBytes(d.shadowColor, shadowColor);
    float x = canvas.toPixelX(d.rect.x), y = canvas.toPixelY(d.rect.y);
    float w = d.rect.w * s, h = d.rect.h * s;
    float radius = finite(d.cornerRadius) ? std::max(d.cornerRadius, 0.0f) * s : 0.0f;
    switch (d.kind) {
      case UiDraw::Kind::Quad: {
        if (w <= 0 || h <= 0) break;
        // An unknown texture falls back to 0, so the quad is still drawn, as a solid in its
        // colour.
        TextureId image = d.texture != 0 && textureKnown && textureKnown(d.texture) ? d.texture : 0;
        b.needImage(image);
        if (shadow) {
          // Soft shadow: 8 canvas units lower, blurred over 24, the corners rounder by half that.
          float blur = std::max(24.0f * s, 1.0f);
          // The shadow is pushed before its quad so that it lies underneath. At scale 1 it sits 8
          // pixels lower with a soft edge of 24 and a radius 12 larger.
          b.shape(x + w * 0.5f, y + h * 0.5f + 8.0f * s, w * 0.5f, h * 0.5f, radius + blur * 0.5f,
                  UiMode::Solid, shadowColor, blur);
        }
        b.shape(x + w * 0.5f, y + h * 0.5f, w * 0.5f, h * 0.5f, radius, image ? UiMode::Image : UiMode::Solid,
                color);
        break;
      }
      case UiDraw::Kind::Circle: {
        // The shorter side sets the radius, so a 40 by 20 rect holds a centred disc of radius 10.
        float r = std::min(w, h) * 0.5f;
        if (r <= 0) break;
        b.needImage(0);
        b.shape(x + w * 0.5f, y + h * 0.5f, r, r, radius, UiMode::Disc, color);
        break;
      }
      case UiDraw::Kind::Text: {
        if (!atlas || d.text.empty()) break;
        int px = textPixelSize(d.fontSize, s);
        if (px <= 0) break;
        glyphs.clear();
        layoutText(*atlas, d.text, px, x, y, w, h, d.align, glyphs);
        if (glyphs.empty()) break;
        b.needImage(0);
        if (shadow) {
          // Whole pixels keep the shadow's glyphs as crisp as the text's.
          float off = std::max(1.0f, std::round(float(px) / 16.0f));
          // All shadow glyphs go in before the text's own, so no letter is covered by its
          // neighbour's shadow.
          for (const GlyphQuad& q : glyphs) b.glyph(q, shadowColor, std::round(off * 0.6f), off);
        }
        for (const GlyphQuad& q : glyphs) b.glyph(q, color);
        break;
      }
    }
  }
  if (!out.batches.empty() && out.batches.back().quadCount == 0) out.batches.pop_back();
}

}  // namespace kr::render

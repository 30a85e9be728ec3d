#include "platform/render/ui_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/render/text_layout.h"

namespace kr::render {
namespace {

constexpr float kPi = 3.14159265358979f;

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
    shapeCorners(cx, cy, corners, hw, hh, radius, mode, color, soft);
  }

  // A shape's quad with these corners (pixels from its centre, in drawing order).
  void shapeCorners(float cx, float cy, const float (*corners)[2], float hw, float hh, float radius,
                    UiMode mode, const uint8_t color[4], float soft) {
    for (int i = 0; i < 4; ++i) {
      const float* c = corners[i];
      UiVertex v{};
      v.x = cx + c[0];
      v.y = cy + c[1];
      v.u = hw > 0 ? (c[0] + hw) / (2 * hw) : 0;
      v.v = hh > 0 ? (c[1] + hh) / (2 * hh) : 0;
      std::copy(color, color + 4, v.color);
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

  // A disc, or a ring `stroke` wide, drawn as quads that cover only what can show: a software
  // rasteriser shades every pixel of a quad, and a ring's square (the joystick's is 400 pixels
  // across) is nine tenths hole. The shader's distance is measured from the centre, which is
  // affine across any quad, so any shape of quad gives the same pixels.
  void disc(float cx, float cy, float r, float stroke, const uint8_t color[4]) {
    const float margin = 1.0f;  // room for the anti-aliased edge, as shape() gives it
    const float outer = r + margin;
    if (stroke > 0 && stroke < r * 0.5f) {
      // Sixteen trapezoids between a polygon inside the inner edge and one around the outer edge.
      constexpr int kSides = 16;
      const float ro = outer / std::cos(kPi / kSides);
      const float ri = std::max(r - stroke - margin - 1.0f, 0.0f);
      for (int i = 0; i < kSides; ++i) {
        const float a0 = 2.0f * kPi * float(i) / kSides, a1 = 2.0f * kPi * float(i + 1) / kSides;
        const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        const float corners[4][2] = {
            {ri * c0, ri * s0}, {ro * c0, ro * s0}, {ro * c1, ro * s1}, {ri * c1, ri * s1}};
        shapeCorners(cx, cy, corners, r, r, stroke, UiMode::Disc, color, 1.0f);
      }
      return;
    }
    // A filled disc: the octagon around it, as a rectangle and the two trapezoids above and
    // below (a sixth fewer pixels than the square, in three large quads).
    const float h = outer * std::tan(kPi / 8.0f);  // half an octagon's side
    const float mid[4][2] = {{-outer, -h}, {outer, -h}, {outer, h}, {-outer, h}};
    const float top[4][2] = {{-h, -outer}, {h, -outer}, {outer, -h}, {-outer, -h}};
    const float bottom[4][2] = {{-outer, h}, {outer, h}, {h, outer}, {-h, outer}};
    for (const auto* part : {mid, top, bottom})
      shapeCorners(cx, cy, part, r, r, stroke, UiMode::Disc, color, 1.0f);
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
        TextureId image = d.texture != 0 && textureKnown && textureKnown(d.texture) ? d.texture : 0;
        b.needImage(image);
        if (shadow) {
          // Soft shadow: 8 canvas units lower, blurred over 24, the corners rounder by half that.
          float blur = std::max(24.0f * s, 1.0f);
          b.shape(x + w * 0.5f, y + h * 0.5f + 8.0f * s, w * 0.5f, h * 0.5f, radius + blur * 0.5f,
                  UiMode::Solid, shadowColor, blur);
        }
        b.shape(x + w * 0.5f, y + h * 0.5f, w * 0.5f, h * 0.5f, radius, image ? UiMode::Image : UiMode::Solid,
                color);
        break;
      }
      case UiDraw::Kind::Circle: {
        float r = std::min(w, h) * 0.5f;
        if (r <= 0) break;
        b.needImage(0);
        b.disc(x + w * 0.5f, y + h * 0.5f, r, radius, color);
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

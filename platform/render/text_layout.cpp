/*
 * Turns UTF-8 text into positioned glyph quads, and measures it by the same rules. Text is decoded
 * to codepoints, split into lines, and each line is walked with a pen that adds advances and
 * kerning. The atlas must be prepared before layout or measuring: glyphsOf collects the glyph
 * indices that preparation needs, using the same line splitting as the drawing.
 */
#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>

namespace kr::render {
namespace {

// Lines of codepoints: '\n' splits, '\r' is dropped, '\t' reads as a space.
std::vector<std::vector<uint32_t>> splitLines(const std::string& text) {
  // Starting with one line means empty text still yields one empty line, and a trailing '\n'
  // yields an empty last line that counts towards the block height.
  std::vector<std::vector<uint32_t>> lines(1);
  for (uint32_t cp : decodeUtf8(text)) {
    if (cp == '\n') {
      lines.emplace_back();
    } else if (cp != '\r') {
      lines.back().push_back(cp == '\t' ? ' ' : cp);
    }
  }
  return lines;
}

// Kerning is added only between neighbours, not after the last glyph. layoutText advances its pen
// by the same sums, so right and centre alignment depend on the two staying in step.
float lineWidth(const FontAtlas& atlas, const BakedSize& size, const std::vector<uint32_t>& line, float k) {
  float pen = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    pen += size.glyphs[size_t(atlas.glyphIndex(line[i]))].advance * k;
    if (i + 1 < line.size()) pen += atlas.kerning(size, line[i], line[i + 1]) * k;
  }
  return pen;
}

}  // namespace

std::vector<uint32_t> decodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size(), i = 0;
  while (i < n) {
    unsigned char c = s[i];
    uint32_t cp = 0;
    int extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The last continuation byte sits at i + extra, so this check stops a sequence cut off by the
    // end of the text from being read past it.
    bool ok = i + size_t(extra) < n;
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char d = s[i + size_t(k)];
      if ((d & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only the lead byte is consumed, so decoding resumes at the very next byte and a valid
      // character after a broken sequence survives. A lone E2 82 becomes two U+FFFD.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

void glyphsOf(const FontAtlas& atlas, const std::string& text, std::vector<int>& out) {
  for (const auto& line : splitLines(text))
    for (uint32_t cp : line) out.push_back(atlas.glyphIndex(cp));
}

int textPixelSize(float fontSize, float canvasScale) {
  float px = fontSize * canvasScale;
  // The range check comes before the rounding, so 0.9 px gives 0 and is not drawn. A font size of
  // 18 at scale 1.5 gives 27.
  if (!std::isfinite(px) || px < 1.0f) return 0;
  return int(std::lround(std::min(px, 4096.0f)));
}

float measureText(const FontAtlas& atlas, const std::string& text, int pixelSize) {
  const BakedSize* size = atlas.find(pixelSize);
  if (!size || pixelSize <= 0) return 0;
  // The size found may differ from the one asked for, so its metrics are rescaled.
  float k = float(pixelSize) / float(size->pixelSize);
  float widest = 0;
  for (const auto& line : splitLines(text)) widest = std::max(widest, lineWidth(atlas, *size, line, k));
  return widest;
}

void layoutText(const FontAtlas& atlas, const std::string& text, int pixelSize, float x, float y, float w,
                float h, TextAlign align, std::vector<GlyphQuad>& out) {
  if (text.empty() || pixelSize <= 0) return;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return;
  const BakedSize* size = atlas.find(pixelSize);
  if (!size) return;
  // Sizes above the largest bake scale it up (k > 1); otherwise quads map texels 1:1.
  const float k = float(pixelSize) / float(size->pixelSize);
  const bool exact = k == 1.0f;
  const float inv = 1.0f / float(FontAtlas::kAtlasSize), invRows = 1.0f / float(atlas.textureRows());
  const float lineHeight = std::round((size->ascent - size->descent + size->lineGap) * k);
  const float cap = size->capHeight * k;

  auto lines = splitLines(text);
  float block = cap + float(lines.size() - 1) * lineHeight;
  // One line with h = 40 and cap = 14 puts the baseline 27 below y, leaving 13 pixels above and
  // below the capitals. Both this and lineHeight are rounded, so every baseline is a whole pixel.
  float baseline = std::round(y + (h - block) * 0.5f + cap);
  for (const auto& line : lines) {
    float width = lineWidth(atlas, *size, line, k);
    float pen = align == TextAlign::Left    ? x
                : align == TextAlign::Right ? x + w - width
                                            : x + (w - width) * 0.5f;
    pen = std::round(pen);
    for (size_t i = 0; i < line.size(); ++i) {
      const BakedGlyph& g = size->glyphs[size_t(atlas.glyphIndex(line[i]))];
      if (g.baked && g.x1 > g.x0 && g.y1 > g.y0) {
        GlyphQuad q;
        if (exact) {
          // Whole-pixel placement keeps the bitmap crisp: one texel per pixel.
          q.x0 = std::round(pen + g.xoff);
          q.y0 = baseline + g.yoff;
          q.x1 = q.x0 + float(g.x1 - g.x0);
          q.y1 = q.y0 + float(g.y1 - g.y0);
        } else {
          q.x0 = pen + g.xoff * k;
          q.y0 = baseline + g.yoff * k;
          q.x1 = pen + g.xoff2 * k;
          q.y1 = baseline + g.yoff2 * k;
        }
        q.s0 = float(g.x0) * inv;
        // The t coordinates use the texture height at the time of this call, so the quads fit only
        // an atlas of that height.
        q.t0 = float(g.y0) * invRows;
        q.s1 = float(g.x1) * inv;
        q.t1 = float(g.y1) * invRows;
        out.push_back(q);
      }
      // The pen moves even when no quad was emitted, so spaces and unbaked glyphs keep their room.
      // It keeps its fraction, so per-glyph rounding does not add up along the line.
      pen += g.advance * k;
      if (i + 1 < line.size()) pen += atlas.kerning(*size, line[i], line[i + 1]) * k;
    }
    baseline += lineHeight;
  }
}

}  // namespace kr::render

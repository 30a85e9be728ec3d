// Lays a UiDraw's text out as glyph quads in pixels: '\n' breaks lines, kerning from the font,
// left/centre/right in the rect and centred vertically on the cap height.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/frame.h"
#include "platform/render/font_atlas.h"

namespace kr::render {

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels, y down
  float s0, t0, s1, t1;  // atlas texture coordinates
};

// UTF-8 to codepoints; malformed bytes become U+FFFD (which then draws as '?').
std::vector<uint32_t> decodeUtf8(const std::string& text);

// The whole-pixel size a canvas font size draws at (0 when it is too small or not finite).
int textPixelSize(float fontSize, float canvasScale);

// The glyphs `text` needs (appended to `out`), for FontAtlas::prepare.
void glyphsOf(const FontAtlas& atlas, const std::string& text, std::vector<int>& out);

// Appends the quads of `text` drawn at `pixelSize` inside the pixel rect. The atlas must have
// been prepared for its glyphs at pixelSize; glyphs that were not are left out.
void layoutText(const FontAtlas& atlas, const std::string& text, int pixelSize, float x, float y, float w,
                float h, TextAlign align, std::vector<GlyphQuad>& out);

// Width in pixels of the widest line (for tests and layout checks).
float measureText(const FontAtlas& atlas, const std::string& text, int pixelSize);

}  // namespace kr::render

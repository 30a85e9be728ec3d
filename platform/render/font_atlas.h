// Glyphs baked with stb_truetype at whole pixel sizes into one shared single-channel atlas, so
// text of every size batches with one texture. Glyphs are baked lazily, only those some text
// uses at that size, and cached; when the atlas fills, it is cleared and only what the current
// frame needs is baked again. Glyphs fill the atlas from the top down: its pixels are fresh zero
// pages that take memory only where glyphs land, the texture holds only the top rows in use, and
// it is updated by the band of rows that changed, not whole.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kr::render {

struct BakedGlyph {
  // Atlas texels (x0, y0)-(x1, y1) and the quad's offset from the pen on the baseline, pixels.
  uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float xoff = 0, yoff = 0, xoff2 = 0, yoff2 = 0;
  float advance = 0;   // known for every glyph, baked or not
  bool baked = false;  // the bitmap is in the atlas
};

// The glyphs (indices from FontAtlas::glyphIndex) some text needs at a pixel size.
struct GlyphRequest {
  int pixelSize = 0;
  std::vector<int> glyphs;
};

struct BakedSize {
  int pixelSize = 0;                                          // em size in pixels
  float scale = 0;                                            // font units to pixels
  float ascent = 0, descent = 0, lineGap = 0, capHeight = 0;  // pixels (descent < 0)
  std::vector<BakedGlyph> glyphs;                             // one per entry of FontAtlas::codepoints()
};

class FontAtlas {
 public:
  static constexpr int kAtlasSize = 2048;
  static constexpr int kMinPixelSize = 4;
  static constexpr int kMaxPixelSize = 200;  // bigger text scales this bake up

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Opens a TrueType/OpenType file; false if it is missing or unparsable.
  bool load(const std::string& path);
  bool loaded() const { return fontFile_ != nullptr; }

  // Makes sure every requested glyph is baked (sizes clamped to [kMinPixelSize, kMaxPixelSize]).
  // Glyphs not requested may be dropped to make room. False if some could not be baked.
  bool prepare(const std::vector<GlyphRequest>& requests);
  // The bake for a size prepared earlier (clamped like prepare), or null.
  const BakedSize* find(int pixelSize) const;

  // Index into BakedSize::glyphs for a codepoint; unknown ones map to '?'.
  int glyphIndex(uint32_t codepoint) const;
  // Horizontal kerning between two codepoints, in pixels for `size`.
  float kerning(const BakedSize& size, uint32_t left, uint32_t right) const;

  const uint8_t* pixels() const { return pixels_.get(); }  // kAtlasSize^2, R8, rows top first
  // The rows the texture needs, from the top: a power of two (at least kMinTextureRows) that holds
  // every row glyphs have used; it only grows. Texture coordinates are texels over (kAtlasSize,
  // textureRows()).
  int textureRows() const { return textureRows_; }
  static constexpr int kMinTextureRows = 256;
  // True once after the pixels changed, with the band of rows [top, bottom) that holds every
  // change since the last call (the part of the texture to upload); resets it.
  bool takeDirty(int& top, int& bottom);
  int generation() const { return generation_; }  // bumps when the atlas is cleared

  static int clampPixelSize(int px);

 private:
  struct Impl;
  class FontFile;
  BakedSize& sizeEntry(int px);  // metrics and advances, creating them on first use
  bool bakeMissing(const std::map<int, std::vector<int>>& wanted);
  void clear();

  struct PagesRelease {
    void operator()(uint8_t* p) const;
  };
  void markDirty(int top, int bottom);

  std::unique_ptr<FontFile> fontFile_;  // the font's bytes, which the glyphs are baked from
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<uint8_t, PagesRelease> pixels_;
  std::map<int, BakedSize> sizes_;
  int usedRows_ = 0;  // rows [0, usedRows_) may hold ink; below them all is zero
  int textureRows_ = kMinTextureRows;
  int dirtyTop_ = 0, dirtyBottom_ = 0;  // rows changed since the last takeDirty (empty when equal)
  int generation_ = 0;
};

// The codepoints every size bakes: ASCII 32-126 and Latin-1 160-255.
const std::vector<uint32_t>& atlasCodepoints();

}  // namespace kr::render

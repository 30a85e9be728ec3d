#include "platform/render/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

// The implementation is compiled into libstb: only the declarations here.
#include <stb/stb_truetype.h>

namespace kr::render {

const std::vector<uint32_t>& atlasCodepoints() {
  static const std::vector<uint32_t> list = [] {
    std::vector<uint32_t> v;
    for (uint32_t c = 32; c <= 126; ++c) v.push_back(c);
    for (uint32_t c = 160; c <= 255; ++c) v.push_back(c);
    return v;
  }();
  return list;
}

struct FontAtlas::Impl {
  stbtt_fontinfo info{};
  stbtt_pack_context pack{};
  bool packing = false;
  std::vector<int> codepoints;  // as int for stb
  std::vector<int> fontGlyphs;  // the font's glyph index per atlas entry (0 = missing)
  int questionMark = 0;         // atlas entry of '?'
};

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) {}

FontAtlas::~FontAtlas() {
  if (impl_->packing) stbtt_PackEnd(&impl_->pack);
}

int FontAtlas::clampPixelSize(int px) {
  return std::clamp(px, kMinPixelSize, kMaxPixelSize);
}

bool FontAtlas::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < 12) return false;
  int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0) return false;
  Impl fresh;
  if (!stbtt_InitFont(&fresh.info, data.data(), offset)) return false;

  if (impl_->packing) stbtt_PackEnd(&impl_->pack);
  fontData_ = std::move(data);
  // stbtt_fontinfo points into the data: re-init on the moved buffer (same heap block, but be safe).
  impl_ = std::make_unique<Impl>();
  stbtt_InitFont(&impl_->info, fontData_.data(), offset);
  for (uint32_t c : atlasCodepoints()) {
    impl_->codepoints.push_back(int(c));
    impl_->fontGlyphs.push_back(stbtt_FindGlyphIndex(&impl_->info, int(c)));
  }
  impl_->questionMark = '?' - 32;
  pixels_.assign(size_t(kAtlasSize) * kAtlasSize, 0);
  sizes_.clear();
  clear();
  return true;
}

void FontAtlas::clear() {
  if (impl_->packing) stbtt_PackEnd(&impl_->pack);
  impl_->packing = false;
  std::fill(pixels_.begin(), pixels_.end(), uint8_t(0));
  sizes_.clear();
  ++generation_;
  dirty_ = true;
  if (stbtt_PackBegin(&impl_->pack, pixels_.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr)) {
    stbtt_PackSetOversampling(&impl_->pack, 1, 1);
    impl_->packing = true;
  }
}

BakedSize& FontAtlas::sizeEntry(int px) {
  auto it = sizes_.find(px);
  if (it != sizes_.end()) return it->second;
  BakedSize size;
  size.pixelSize = px;
  size.scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, float(px));  // em size: caps ~0.73 of it
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
  size.ascent = float(ascent) * size.scale;
  size.descent = float(descent) * size.scale;
  size.lineGap = float(gap) * size.scale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (stbtt_GetCodepointBox(&impl_->info, 'H', &x0, &y0, &x1, &y1))
    size.capHeight = float(y1) * size.scale;
  else
    size.capHeight = size.ascent * 0.75f;
  size.glyphs.resize(impl_->codepoints.size());
  for (size_t i = 0; i < size.glyphs.size(); ++i) {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, impl_->fontGlyphs[i], &advance, &bearing);
    size.glyphs[i].advance = float(advance) * size.scale;
  }
  return sizes_.emplace(px, std::move(size)).first->second;
}

bool FontAtlas::bakeMissing(const std::map<int, std::vector<int>>& wanted) {
  if (!impl_->packing) return false;
  std::vector<int> codepoints, indices;
  std::vector<stbtt_packedchar> chars;
  for (const auto& [px, glyphs] : wanted) {
    BakedSize& size = sizeEntry(px);
    codepoints.clear();
    indices.clear();
    for (int g : glyphs)
      if (!size.glyphs[size_t(g)].baked) {
        indices.push_back(g);
        codepoints.push_back(impl_->codepoints[size_t(g)]);
      }
    if (indices.empty()) continue;
    chars.assign(indices.size(), stbtt_packedchar{});
    stbtt_pack_range range{};
    range.font_size = STBTT_POINT_SIZE(float(px));
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = int(codepoints.size());
    range.chardata_for_range = chars.data();
    dirty_ = true;
    if (!stbtt_PackFontRanges(&impl_->pack, fontData_.data(), 0, &range, 1)) return false;
    for (size_t i = 0; i < indices.size(); ++i) {
      const stbtt_packedchar& c = chars[i];
      BakedGlyph& g = size.glyphs[size_t(indices[i])];
      g.x0 = c.x0;
      g.y0 = c.y0;
      g.x1 = c.x1;
      g.y1 = c.y1;
      g.xoff = c.xoff;
      g.yoff = c.yoff;
      g.xoff2 = c.xoff2;
      g.yoff2 = c.yoff2;
      g.advance = c.xadvance;
      g.baked = true;
    }
  }
  return true;
}

bool FontAtlas::prepare(const std::vector<GlyphRequest>& requests) {
  if (!loaded()) return false;
  std::map<int, std::vector<int>> wanted;
  const int count = int(impl_->codepoints.size());
  for (const GlyphRequest& r : requests) {
    auto& list = wanted[clampPixelSize(r.pixelSize)];
    for (int g : r.glyphs)
      if (g >= 0 && g < count) list.push_back(g);
  }
  for (auto& [px, list] : wanted) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  if (bakeMissing(wanted)) return true;
  // Out of room: start over with only what is needed now.
  clear();
  return bakeMissing(wanted);
}

const BakedSize* FontAtlas::find(int pixelSize) const {
  auto it = sizes_.find(clampPixelSize(pixelSize));
  return it == sizes_.end() ? nullptr : &it->second;
}

int FontAtlas::glyphIndex(uint32_t cp) const {
  int index = -1;
  if (cp >= 32 && cp <= 126)
    index = int(cp - 32);
  else if (cp >= 160 && cp <= 255)
    index = int(95 + cp - 160);
  if (index < 0 || size_t(index) >= impl_->fontGlyphs.size() || impl_->fontGlyphs[size_t(index)] == 0)
    return impl_->questionMark;
  return index;
}

float FontAtlas::kerning(const BakedSize& size, uint32_t left, uint32_t right) const {
  int a = glyphIndex(left), b = glyphIndex(right);
  if (a < 0 || b < 0 || size_t(a) >= impl_->fontGlyphs.size() || size_t(b) >= impl_->fontGlyphs.size())
    return 0;
  int k = stbtt_GetGlyphKernAdvance(&impl_->info, impl_->fontGlyphs[size_t(a)], impl_->fontGlyphs[size_t(b)]);
  return float(k) * size.scale;
}

bool FontAtlas::takeDirty() {
  bool d = dirty_;
  dirty_ = false;
  return d;
}

}  // namespace kr::render

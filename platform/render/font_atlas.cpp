#include "platform/render/font_atlas.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// The implementation is compiled into libstb: only the declarations here.
#include <stb/stb_truetype.h>

#include "platform/base/regular_file.h"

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

namespace {

constexpr size_t kAtlasBytes = size_t(FontAtlas::kAtlasSize) * FontAtlas::kAtlasSize;

// Fresh anonymous pages read as zero and take memory only once written, so the rows that no glyph
// reaches cost nothing (most of the atlas on any one screen).
uint8_t* mapZeroPages() {
  void* p = mmap(nullptr, kAtlasBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
}

}  // namespace

void FontAtlas::PagesRelease::operator()(uint8_t* p) const {
  munmap(p, kAtlasBytes);
}

// The font's bytes, mapped read-only from its file: the glyphs are baked from a few of the font's
// tables and outlines, so only those pages take memory, and they are the system's cache of the
// file, shared and reclaimable, not a private copy of all of it. Where a file cannot be mapped, it
// is read into memory.
class FontAtlas::FontFile {
 public:
  static std::unique_ptr<FontFile> open(const std::string& path) {
    auto file = std::unique_ptr<FontFile>(new FontFile);
    // Only a regular file of a font's size, opened without waiting (a FIFO never hangs the game).
    std::string why;
    size_t size = 0;
    const int fd = openRegularFile(path, kMaxMediaFileBytes, why, &size);
    if (fd < 0) return nullptr;
    if (size > 0) {
      void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        file->data_ = static_cast<const uint8_t*>(p);
        file->size_ = size;
        file->mapped_ = true;
      }
    }
    ::close(fd);
    if (!file->mapped_) {
      std::string bytes;
      if (!readRegularFile(path, kMaxMediaFileBytes, bytes, why)) return nullptr;
      file->read_.assign(bytes.begin(), bytes.end());
      file->data_ = file->read_.data();
      file->size_ = file->read_.size();
    }
    return file;
  }
  ~FontFile() {
    if (mapped_) munmap(const_cast<uint8_t*>(data_), size_);
  }
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  FontFile() = default;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
  std::vector<uint8_t> read_;  // when the file could not be mapped
};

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
  std::unique_ptr<FontFile> file = FontFile::open(path);
  if (!file || file->size() < 12) return false;
  int offset = stbtt_GetFontOffsetForIndex(file->data(), 0);
  if (offset < 0) return false;
  Impl fresh;
  if (!stbtt_InitFont(&fresh.info, file->data(), offset)) return false;
  if (!pixels_) {
    pixels_.reset(mapZeroPages());
    if (!pixels_) return false;
  }

  if (impl_->packing) stbtt_PackEnd(&impl_->pack);
  fontFile_ = std::move(file);
  impl_ = std::make_unique<Impl>();
  stbtt_InitFont(&impl_->info, fontFile_->data(), offset);
  for (uint32_t c : atlasCodepoints()) {
    impl_->codepoints.push_back(int(c));
    impl_->fontGlyphs.push_back(stbtt_FindGlyphIndex(&impl_->info, int(c)));
  }
  impl_->questionMark = '?' - 32;
  sizes_.clear();
  clear();
  return true;
}

void FontAtlas::markDirty(int top, int bottom) {
  top = std::clamp(top, 0, kAtlasSize);
  bottom = std::clamp(bottom, 0, kAtlasSize);
  if (top >= bottom) return;
  if (dirtyTop_ >= dirtyBottom_) {
    dirtyTop_ = top;
    dirtyBottom_ = bottom;
  } else {
    dirtyTop_ = std::min(dirtyTop_, top);
    dirtyBottom_ = std::max(dirtyBottom_, bottom);
  }
}

void FontAtlas::clear() {
  if (impl_->packing) stbtt_PackEnd(&impl_->pack);
  impl_->packing = false;
  // Only the rows glyphs reached hold ink; the texture gets the same zeros there.
  std::memset(pixels_.get(), 0, size_t(usedRows_) * kAtlasSize);
  markDirty(0, usedRows_);
  usedRows_ = 0;
  sizes_.clear();
  ++generation_;
  // Begun without the pixels, which it would clear whole (the rows glyphs used are already zero,
  // the rest never written), and handed them after.
  if (stbtt_PackBegin(&impl_->pack, nullptr, kAtlasSize, kAtlasSize, 0, 1, nullptr)) {
    impl_->pack.pixels = pixels_.get();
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
    const bool packed = stbtt_PackFontRanges(&impl_->pack, fontFile_->data(), 0, &range, 1) != 0;
    // The rows written, with the one-texel padding round each glyph (what filtering reads);
    // glyphs that found no room are empty boxes at the origin.
    int top = kAtlasSize, bottom = 0;
    for (const stbtt_packedchar& c : chars)
      if (c.y1 > c.y0) {
        top = std::min(top, int(c.y0) - 1);
        bottom = std::max(bottom, int(c.y1) + 1);
      }
    markDirty(top, bottom);
    usedRows_ = std::max(usedRows_, std::min(bottom, int(kAtlasSize)));
    if (usedRows_ > textureRows_) {  // a taller texture, filled from the top again
      while (textureRows_ < usedRows_) textureRows_ *= 2;
      markDirty(0, usedRows_);
    }
    if (!packed) return false;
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

bool FontAtlas::takeDirty(int& top, int& bottom) {
  top = dirtyTop_;
  bottom = dirtyBottom_;
  dirtyTop_ = dirtyBottom_ = 0;
  return top < bottom;
}

}  // namespace kr::render

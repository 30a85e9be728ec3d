// GlRenderer's UI pass: the batched quads/circles/glyphs of ui_geometry in pixel space.
#include <algorithm>

#include "platform/render/gl_renderer.h"

namespace kr::render {
namespace {

// Which UI program draws a quad of this mode (see shaders.cpp): shapes, images or glyphs.
int uiProgramFor(float mode) {
  return mode > 2.5f ? 0 : mode > 1.5f ? 2 : mode > 0.5f ? 1 : 0;
}

}  // namespace

void GlRenderer::uploadAtlasIfDirty() {
  int top = 0, bottom = 0;
  if (!font_.takeDirty(top, bottom)) return;
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (atlasRows_ != font_.textureRows()) {  // taller: the band then starts at the top
    atlasRows_ = font_.textureRows();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kAtlasSize, atlasRows_, 0, GL_RED, GL_UNSIGNED_BYTE,
                 nullptr);
  }
  // Only the band of rows that changed: the texture's other rows keep what they had (zeros, or
  // glyphs no frame asks for any more).
  bottom = std::min(bottom, atlasRows_);
  if (top >= bottom) return;
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, FontAtlas::kAtlasSize, bottom - top, GL_RED, GL_UNSIGNED_BYTE,
                  font_.pixels() + size_t(top) * FontAtlas::kAtlasSize);
}

void GlRenderer::drawUi(const Frame& frame, int width, int height) {
  if (frame.ui.empty()) return;
  buildUi(
      frame.ui, fitCanvas(width, height), &font_, [this](TextureId id) { return textureKnown(id); }, ui_);
  if (ui_.batches.empty()) return;
  uploadAtlasIfDirty();

  const size_t quads = ui_.vertices.size() / 4;
  glBindVertexArray(uiVao_);
  // Indices 0 1 2 0 2 3 per quad, grown as needed and kept.
  if (quads > uiIndexQuads_) {
    uiIndexQuads_ = std::max(quads, std::max<size_t>(uiIndexQuads_ * 2, 1024));
    std::vector<uint32_t> idx(uiIndexQuads_ * 6);
    for (size_t q = 0; q < uiIndexQuads_; ++q) {
      auto v = uint32_t(q * 4);
      uint32_t* o = &idx[q * 6];
      o[0] = v;
      o[1] = v + 1;
      o[2] = v + 2;
      o[3] = v;
      o[4] = v + 2;
      o[5] = v + 3;
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
  }
  size_t bytes = ui_.vertices.size() * sizeof(UiVertex);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  if (bytes > uiCapacity_) uiCapacity_ = std::max(bytes, uiCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), ui_.vertices.data());

  for (int i = 0; i < 3; ++i) {
    glUseProgram(uiPrograms_[i]);
    glUniform2f(u_.uiViewport[i], float(width), float(height));
  }
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  GLuint current = uiPrograms_[2];
  for (const UiBatch& b : ui_.batches) {
    GLuint image = b.image ? textureName(b.image) : 0;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, image ? image : whiteTexture_);
    // Runs of quads that one program draws, in their order (blending needs it).
    const size_t end = b.firstQuad + b.quadCount;
    for (size_t q = b.firstQuad; q < end;) {
      const int kind = uiProgramFor(ui_.vertices[q * 4].mode);
      size_t next = q + 1;
      while (next < end && uiProgramFor(ui_.vertices[next * 4].mode) == kind) ++next;
      if (uiPrograms_[kind] != current) {
        current = uiPrograms_[kind];
        glUseProgram(current);
      }
      glDrawElements(GL_TRIANGLES, GLsizei((next - q) * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(q * 6 * sizeof(uint32_t)));
      countDraw();
      q = next;
    }
  }
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

}  // namespace kr::render

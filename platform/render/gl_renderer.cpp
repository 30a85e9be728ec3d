// GlRenderer: set-up, the frame's pass order, offscreen capture and textures.
#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/log.h"
#include "platform/render/meshes.h"
#include "platform/render/shaders.h"

namespace kr::render {
namespace {

// GL_TEXTURE_MAX_ANISOTROPY (core in 4.6, EXT before): not in the 3.3 / ES 3.0 enums.
constexpr GLenum kTextureMaxAnisotropy = 0x84FE;
constexpr GLenum kMaxTextureMaxAnisotropy = 0x84FF;

bool contextUsable() {
  // No current context: glGetString returns null (or epoxy reports 0).
  const GLubyte* version = glGetString(GL_VERSION);
  if (!version) return false;
  return glContextVersionUsable();
}

}  // namespace

GlRenderer::~GlRenderer() {
  // Deleting names that are 0 is a no-op, so a half-finished init() is fine here.
  GLuint programs[] = {skyPrograms_[0], skyPrograms_[1], skyPrograms_[2], trailProgram_,
                       uiPrograms_[0],  uiPrograms_[1],  uiPrograms_[2],  viewImageProgram_};
  for (GLuint p : programs)
    if (p) glDeleteProgram(p);
  for (auto& byTexture : meshPrograms_)
    for (GLuint p : byTexture)
      if (p) glDeleteProgram(p);
  for (auto& levels : meshes_)
    for (MeshBuffers& m : levels) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
  GLuint vaos[] = {emptyVao_, trailVao_, uiVao_};
  glDeleteVertexArrays(3, vaos);
  GLuint buffers[] = {instanceVbo_, trailVbo_, uiVbo_, uiIbo_};
  glDeleteBuffers(4, buffers);
  glDeleteTextures(1, &whiteTexture_);
  glDeleteTextures(1, &atlasTexture_);
  for (auto& [id, name] : textures_) glDeleteTextures(1, &name);
  glDeleteFramebuffers(1, &fbo_);
  GLuint rbs[] = {fboColor_, fboDepth_};
  glDeleteRenderbuffers(2, rbs);
  dropViewTarget();
}

void GlRenderer::forgetGlObjects() {
  for (GLuint& p : skyPrograms_) p = 0;
  for (GLuint& p : uiPrograms_) p = 0;
  for (auto& byTexture : meshPrograms_)
    for (GLuint& p : byTexture) p = 0;
  trailProgram_ = viewImageProgram_ = 0;
  meshes_ = {};
  emptyVao_ = instanceVbo_ = trailVao_ = trailVbo_ = uiVao_ = uiVbo_ = uiIbo_ = 0;
  instanceCapacity_ = trailCapacity_ = uiCapacity_ = uiIndexQuads_ = 0;
  whiteTexture_ = atlasTexture_ = 0;
  textures_.clear();  // ids are not handed out again: nextTexture_ goes on
  fbo_ = fboColor_ = fboDepth_ = 0;
  fboWidth_ = fboHeight_ = 0;
  viewFbo_ = viewColor_ = viewDepth_ = 0;
  viewWidth_ = viewHeight_ = 0;
  viewTargetBroken_ = viewTargetChecked_ = false;
  windowDepthBits_ = -1;
  receiveBuilt_ = receiveFailed_ = false;
  u_ = {};
}

bool GlRenderer::rebuildAfterContextLoss(std::string& error) {
  forgetGlObjects();
  // The font is read again too: its atlas is uploaded band by band as glyphs are first drawn.
  return init(fontPath_, error);
}

bool GlRenderer::init(const std::string& fontPath, std::string& error) {
  if (!font_.load(fontPath)) {
    error = "cannot read font '" + fontPath + "'";
    return false;
  }
  fontPath_ = fontPath;
  struct {
    ShaderProgram which;
    GLuint* out;
    bool textured;
  } programs[] = {{ShaderProgram::Sky, &skyPrograms_[0], true},
                  {ShaderProgram::SkyFlat, &skyPrograms_[1], true},
                  {ShaderProgram::SkyNoSun, &skyPrograms_[2], true},
                  {ShaderProgram::Mesh, &meshPrograms_[0][0], false},
                  {ShaderProgram::Mesh, &meshPrograms_[0][1], true},
                  {ShaderProgram::MeshFull, &meshPrograms_[2][0], false},
                  {ShaderProgram::MeshFull, &meshPrograms_[2][1], true},
                  {ShaderProgram::Trail, &trailProgram_, true},
                  {ShaderProgram::Ui, &uiPrograms_[0], true},
                  {ShaderProgram::UiImage, &uiPrograms_[1], true},
                  {ShaderProgram::UiText, &uiPrograms_[2], true},
                  {ShaderProgram::ViewImage, &viewImageProgram_, true}};
  for (auto& p : programs) {
    *p.out = buildProgram(p.which, error, p.textured);
    if (!*p.out) return false;
  }
  // Every program a level draws is linked and nothing compiles after this: the GLSL compiler may let
  // go of what it holds for further compiles (Mesa's library of built-in functions is megabytes of
  // it). A later compile (the shadow-receiving programs, below) only builds it again.
  if (glShaderCompilerReleasable()) glReleaseShaderCompiler();
  auto loc = [](GLuint prog, const char* name) { return glGetUniformLocation(prog, name); };
  for (int i = 0; i < 3; ++i) {
    SkyUniforms& k = u_.sky[i];
    k.program = skyPrograms_[i];
    k.forward = loc(k.program, "uForward");
    k.right = loc(k.program, "uRight");
    k.up = loc(k.program, "uUp");
    k.top = loc(k.program, "uSkyTop");
    k.horizon = loc(k.program, "uSkyHorizon");
    k.sun = loc(k.program, "uSunTowards");
    k.sunColor = loc(k.program, "uSunColor");
  }
  for (int shading : {0, 2})
    for (int textured = 0; textured < 2; ++textured) meshUniformsOf(shading, textured);
  u_.trailViewProj = loc(trailProgram_, "uViewProjection");
  u_.trailCamera = loc(trailProgram_, "uCameraPos");
  u_.trailForward = loc(trailProgram_, "uCameraForward");
  u_.trailFogColor = loc(trailProgram_, "uFogColor");
  u_.trailFog = loc(trailProgram_, "uFog");
  for (int i = 0; i < 3; ++i) {
    u_.uiViewport[i] = loc(uiPrograms_[i], "uViewport");
    glUseProgram(uiPrograms_[i]);
    if (GLint atlas = loc(uiPrograms_[i], "uAtlas"); atlas >= 0) glUniform1i(atlas, 0);
    if (GLint image = loc(uiPrograms_[i], "uImage"); image >= 0) glUniform1i(image, 1);
  }
  glUseProgram(viewImageProgram_);
  glUniform1i(loc(viewImageProgram_, "uImage"), 0);
  glUseProgram(0);

  // Unit meshes with the shared instance buffer attached (divisor 1).
  glGenBuffers(1, &instanceVbo_);
  for (int slot = 0; slot < 5 * kDetailLevels; ++slot) {
    const int k = slot / kDetailLevels, level = slot % kDetailLevels;
    if (level >= detailLevels(MeshKind(k))) continue;
    MeshData data = makeUnitMesh(MeshKind(k), level);
    MeshBuffers& m = meshes_[size_t(k)][size_t(level)];
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(kAttrPosition);
    glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kAttrNormal);
    glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(kAttrUv);
    glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    m.indexCount = GLsizei(data.indices.size());
    for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(kAttrModel0 + a);
    glEnableVertexAttribArray(kAttrColor);
    glEnableVertexAttribArray(kAttrTexScale);
    for (GLuint a = 0; a < 4; ++a) glVertexAttribDivisor(kAttrModel0 + a, 1);
    glVertexAttribDivisor(kAttrColor, 1);
    glVertexAttribDivisor(kAttrTexScale, 1);
  }

  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &trailVao_);
  glGenBuffers(1, &trailVbo_);
  glBindVertexArray(trailVao_);
  glBindBuffer(GL_ARRAY_BUFFER, trailVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                        reinterpret_cast<void*>(offsetof(TrailVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                        reinterpret_cast<void*>(offsetof(TrailVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                        reinterpret_cast<void*>(offsetof(TrailVertex, across)));

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiIbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, lx)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, halfW)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, soft)));
  glBindVertexArray(0);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  // Storage only, as tall as the rows in use: glyphs arrive band by band (gl_ui.cpp), and every
  // texel a glyph quad or its filtering reads lies in a band that was uploaded.
  atlasRows_ = font_.textureRows();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kAtlasSize, atlasRows_, 0, GL_RED, GL_UNSIGNED_BYTE,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  // Texture filtering: trilinear with 4x anisotropy sharpens the ground at grazing angles for
  // next to nothing on a GPU. A software rasteriser pays about half its mesh pass for the
  // anisotropy and a seventh for blending two mip levels, so there it samples one mip level.
  const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::string name = rendererName ? rendererName : "";
  softwareRasteriser_ =
      name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
      name.find("swrast") != std::string::npos || name.find("SwiftShader") != std::string::npos;
  stretchIsCostly_ = name.find("llvmpipe") != std::string::npos;
  if (!softwareRasteriser_ && (glHasExtension("GL_EXT_texture_filter_anisotropic") ||
                               glHasExtension("GL_ARB_texture_filter_anisotropic"))) {
    GLfloat maxAniso = 1.0f;
    glGetFloatv(kMaxTextureMaxAnisotropy, &maxAniso);
    maxAnisotropy_ = std::clamp(4.0f, 1.0f, std::max(maxAniso, 1.0f));
  }
  GLint maxRb = 0, maxView[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxView);
  maxTargetSize_ = std::max(1, std::min({maxRb, maxView[0], maxView[1], GLint(16384)}));
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "GL error " + std::to_string(e) + " while setting up";
    return false;
  }
  return true;
}

void GlRenderer::meshUniformsOf(int shading, int textured) {
  auto loc = [](GLuint prog, const char* name) { return glGetUniformLocation(prog, name); };
  MeshUniforms& m = u_.mesh[shading][textured];
  GLuint p = meshPrograms_[shading][textured];
  m.program = p;
  m.viewProj = loc(p, "uViewProjection");
  m.camera = loc(p, "uCameraPos");
  m.forward = loc(p, "uCameraForward");
  m.sun = loc(p, "uSunTowards");
  m.sunColor = loc(p, "uSunColor");
  m.ambient = loc(p, "uAmbient");
  m.skyTop = loc(p, "uSkyTop");
  m.fogColor = loc(p, "uFogColor");
  m.fog = loc(p, "uFog");
  m.texture = loc(p, "uTexture");
  m.contact = loc(p, "uContact");
  m.occluders = loc(p, "uOccluders");
  m.occluderCount = loc(p, "uOccluderCount");
  glUseProgram(p);
  if (m.texture >= 0) glUniform1i(m.texture, 0);
}

bool GlRenderer::receivingProgramsReady() {
  if (receiveBuilt_) return true;
  if (receiveFailed_) return false;
  // Built the first time a frame's scene lets spheres shade the flat meshes near them: no level
  // of the game does (each lays a soft blob instead), and each program the driver holds costs
  // about a megabyte, and its first draws as much again in compiled code.
  std::string error;
  for (int textured = 0; textured < 2; ++textured) {
    meshPrograms_[1][textured] = buildProgram(ShaderProgram::MeshReceive, error, textured == 1);
    if (!meshPrograms_[1][textured]) {
      receiveFailed_ = true;  // those meshes take the simple program instead
      if (meshPrograms_[1][0]) glDeleteProgram(meshPrograms_[1][0]);
      meshPrograms_[1][0] = 0;
      return false;
    }
    meshUniformsOf(1, textured);
  }
  if (glShaderCompilerReleasable()) glReleaseShaderCompiler();
  receiveBuilt_ = true;
  return true;
}

void GlRenderer::render(const Frame& frame, int width, int height, GLuint target, bool hasDepth,
                        bool partial) {
  drawCalls_ = 0;
  // A scaled view only where there is a 3D view: a screen of UI over the sky gradient is as cheap
  // at full size.
  if (frame.draw3d && viewScale_ < 1.0f && viewTargetFor(width, height)) {
    glBindFramebuffer(GL_FRAMEBUFFER, viewFbo_);
    renderView(frame, viewWidth_, viewHeight_, true, false);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    drawViewImage(partial || !softwareRasteriser_);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    renderView(frame, width, height, hasDepth, partial);
  }
  drawUi(frame, width, height);
  glBindVertexArray(0);
  glUseProgram(0);
}

void GlRenderer::renderView(const Frame& frame, int width, int height, bool hasDepth, bool partial) {
  viewportHeight_ = height;
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  const glm::vec3& h = frame.environment.skyHorizon;
  glClearColor(h.x, h.y, h.z, 1.0f);
  glClearDepthToFar();
  // Every pixel of the target gets the sky or an opaque mesh (the sky fills what the opaque
  // meshes leave at the cleared depth, or all of it with no depth buffer), so the old colours
  // never show. A tiled GPU still wants the colour cleared (it then need not load the old
  // picture), but a software rasteriser only pays for it: 8 MB written a frame at 1080x1920.
  const bool clearColour = partial || !softwareRasteriser_;
  glClear(clearColour ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);

  // Opaque meshes first, then the sky behind them at the far plane (early depth testing skips
  // every covered pixel: the backdrop looks as if drawn first but costs only what shows), then
  // blended meshes, trails and the UI.
  CameraMatrices camera;
  bool has3d = frame.draw3d && cameraMatrices(frame.camera, width, height, camera);
  if (!hasDepth) drawSky(frame, has3d ? &camera : nullptr);  // no depth buffer: any test passes
  if (has3d) {
    prepareMeshes(frame, camera);
    drawMeshes(frame, camera, false);
  }
  if (hasDepth) drawSky(frame, has3d ? &camera : nullptr);
  if (has3d) {
    drawMeshes(frame, camera, true);
    drawTrails(frame, camera);
  }
}

void GlRenderer::setViewScale(float scale) {
  scale = std::isfinite(scale) ? std::clamp(scale, 0.5f, 1.0f) : 1.0f;
  if (scale == viewScale_) return;
  viewScale_ = scale;
  // At full size the view goes straight to the screen: the smaller target's memory goes back.
  if (viewScale_ >= 1.0f) dropViewTarget();
}

bool GlRenderer::viewTargetFor(int width, int height) {
  if (viewTargetBroken_) return false;
  const int w = std::max(1, int(std::lround(float(width) * viewScale_)));
  const int h = std::max(1, int(std::lround(float(height) * viewScale_)));
  if (viewFbo_ && w == viewWidth_ && h == viewHeight_) return true;
  if (!viewFbo_) {
    glGenFramebuffers(1, &viewFbo_);
    glGenTextures(1, &viewColor_);
    glGenRenderbuffers(1, &viewDepth_);
  }
  glBindTexture(GL_TEXTURE_2D, viewColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, viewDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, viewFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, viewColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, viewDepth_);
  // Asked once, when the first target is made: its formats do not change with its size, and each
  // ask waits for the GPU (a browser's GPU process), which a frame that changes the scale must not.
  if (!viewTargetChecked_) {
    viewTargetChecked_ = true;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      dropViewTarget();
      viewTargetBroken_ = true;
      return false;
    }
  }
  viewWidth_ = w;
  viewHeight_ = h;
  return true;
}

void GlRenderer::dropViewTarget() {
  if (viewFbo_) glDeleteFramebuffers(1, &viewFbo_);
  if (viewColor_) glDeleteTextures(1, &viewColor_);
  if (viewDepth_) glDeleteRenderbuffers(1, &viewDepth_);
  viewFbo_ = viewColor_ = viewDepth_ = 0;
  viewWidth_ = viewHeight_ = 0;
}

void GlRenderer::drawViewImage(bool clearFirst) {
  // Every pixel gets the view image, so only a GPU that keeps tiles wants the old picture cleared.
  if (clearFirst) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(viewImageProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, viewColor_);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  countDraw();
  glDepthMask(GL_TRUE);
}

void GlRenderer::draw(const Frame& frame, int width, int height) {
  if (width <= 0 || height <= 0) {
    drawCalls_ = 0;
    return;
  }
  if (windowDepthBits_ < 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    windowDepthBits_ = askWindowDepthBits();
  }
  render(frame, std::min(width, maxTargetSize_), std::min(height, maxTargetSize_), 0, windowDepthBits_ > 0,
         width > maxTargetSize_ || height > maxTargetSize_);
}

int GlRenderer::askWindowDepthBits() {
  // Asked once: the window's buffers keep their format for the context's life, and every query
  // (and glGetError after it) is a wait for the GPU, in a browser a round trip to its GPU process
  // of milliseconds.
  GLint depthBits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                        &depthBits);
  if (glGetError() != GL_NO_ERROR) depthBits = 24;  // could not ask: assume the usual
  return depthBits;
}

bool GlRenderer::renderToTarget(const Frame& frame, int width, int height) {
  drawCalls_ = 0;
  if (width <= 0 || height <= 0 || width > maxTargetSize_ || height > maxTargetSize_) return false;
  if (!fbo_ || width != fboWidth_ || height != fboHeight_) {
    if (!fbo_) {
      glGenFramebuffers(1, &fbo_);
      glGenRenderbuffers(1, &fboColor_);
      glGenRenderbuffers(1, &fboDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, fboColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, fboDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fboColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth_);
    // Asked only when the target is made: a complete target stays complete.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    fboWidth_ = complete ? width : 0;  // an incomplete one is made again next time
    fboHeight_ = complete ? height : 0;
    if (!complete) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
  }
  render(frame, width, height, fbo_);
  return true;
}

bool GlRenderer::drawOffscreen(const Frame& frame, int width, int height) {
  if (!renderToTarget(frame, width, height)) return false;
  // Headless measuring only (no frame of the game comes here): the frame's cost is known once the
  // GPU has done it.
  glFinish();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

std::vector<uint8_t> GlRenderer::capture(const Frame& frame, int width, int height) {
  if (!renderToTarget(frame, width, height)) return {};

  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  for (int row = 0; row < height; ++row) {
    const uint8_t* src = rgba.data() + size_t(height - 1 - row) * size_t(width) * 4;  // GL rows are bottom-up
    uint8_t* dst = rgb.data() + size_t(row) * size_t(width) * 3;
    for (int x = 0; x < width; ++x) {
      dst[3 * x] = src[4 * x];
      dst[3 * x + 1] = src[4 * x + 1];
      dst[3 * x + 2] = src[4 * x + 2];
    }
  }
  return rgb;
}

TextureId GlRenderer::createTexture(int width, int height, const uint8_t* rgba, bool repeat) {
  if (!textureSizeUsable(width, height) || !rgba) return 0;
  return upload(width, height, rgba, repeat, mipLevelsBelow(rgba, width, height));
}

TextureId GlRenderer::createTexture(int width, int height, const uint8_t* rgba, bool repeat,
                                    const std::vector<MipLevel>& below) {
  if (!textureSizeUsable(width, height) || !rgba) return 0;
  if (!mipLevelsFit(below, width, height)) return createTexture(width, height, rgba, repeat);
  return upload(width, height, rgba, repeat, below);
}

bool GlRenderer::textureSizeUsable(int width, int height) const {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
  return width <= maxTextureSize_ && height <= maxTextureSize_;
}

TextureId GlRenderer::upload(int width, int height, const uint8_t* rgba, bool repeat,
                             const std::vector<MipLevel>& below) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows top first land at t = 0: the meshes' and UI quads' v = 0 is the image's top.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // The mip chain comes averaged on the CPU and is uploaded level by level: a software rasteriser
  // makes it with a draw per level (milliseconds per texture, and a shader compile on the first),
  // which would land on the frame that first shows the texture.
  for (size_t i = 0; i < below.size(); ++i)
    glTexImage2D(GL_TEXTURE_2D, GLint(i + 1), GL_RGBA8, below[i].width, below[i].height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, below[i].rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  softwareRasteriser_ ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (maxAnisotropy_ > 1.0f) glTexParameterf(GL_TEXTURE_2D, kTextureMaxAnisotropy, maxAnisotropy_);
  glBindTexture(GL_TEXTURE_2D, 0);
  TextureId id = nextTexture_++;
  textures_[id] = name;
  return id;
}

GLuint GlRenderer::textureName(TextureId id) const {
  auto it = textures_.find(id);
  return it == textures_.end() ? 0 : it->second;
}

}  // namespace kr::render

namespace kr {

std::unique_ptr<Renderer> makeGlRenderer(DebugLog& log) {
  if (std::string error; !render::openGlApi(error)) {
    log.write("renderer: " + error);
    return nullptr;
  }
  if (!render::contextUsable()) {
    log.write("renderer: no current OpenGL 3.3 core (or GLES 3.0) context");
    return nullptr;
  }
  std::string font = findSystemFont();
  if (font.empty()) {
    log.write("renderer: no system font found (install fonts-dejavu-core)");
    return nullptr;
  }
  auto renderer = std::make_unique<render::GlRenderer>();
  std::string error;
  if (!renderer->init(font, error)) {
    log.write("renderer: " + error);
    return nullptr;
  }
  return renderer;
}

}  // namespace kr

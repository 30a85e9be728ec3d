// The OpenGL implementation of Renderer (internal: use makeGlRenderer). One object owns every GL
// resource it makes; destroy it while its context is still current.
#pragma once
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/camera_math.h"
#include "platform/render/font_atlas.h"
#include "platform/render/gl_api.h"
#include "platform/render/instance_batches.h"
#include "platform/render/meshes.h"
#include "platform/render/mip_levels.h"
#include "platform/render/renderer.h"
#include "platform/render/trail_geometry.h"
#include "platform/render/ui_geometry.h"

namespace kr::render {

class GlRenderer final : public Renderer {
 public:
  GlRenderer() = default;
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Builds programs, meshes and buffers and loads the font; false with a one-line reason.
  bool init(const std::string& fontPath, std::string& error);

  void draw(const Frame& frame, int width, int height) override;
  std::vector<uint8_t> capture(const Frame& frame, int width, int height) override;
  bool drawOffscreen(const Frame& frame, int width, int height) override;
  TextureId createTexture(int width, int height, const uint8_t* rgba, bool repeat) override;
  TextureId createTexture(int width, int height, const uint8_t* rgba, bool repeat,
                          const std::vector<MipLevel>& below) override;
  int lastDrawCalls() const override { return drawCalls_; }
  void setViewScale(float scale) override;
  float viewScale() const override { return viewScale_; }
  float largestScaledView() const override { return stretchIsCostly_ ? 0.5f : 0.0f; }
  bool rebuildAfterContextLoss(std::string& error) override;

 private:
  struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
  };
  struct MeshUniforms {
    GLuint program = 0;
    GLint viewProj, camera, forward, sun, sunColor, ambient, skyTop, fogColor, fog, texture, contact,
        occluders, occluderCount;
  };
  struct SkyUniforms {
    GLuint program = 0;
    GLint forward, right, up, top, horizon, sun, sunColor;
  };
  struct Uniforms {
    SkyUniforms sky[3];       // the view's backdrop, the plain screen gradient, the view without sun
    MeshUniforms mesh[3][2];  // by MeshShading (simple, receive, full), then untextured / textured
    GLint trailViewProj, trailCamera, trailForward, trailFogColor, trailFog;
    GLint uiViewport[3];  // by UI program: shapes, images, glyphs
  };

  // Everything for one frame into `target` (0: the window), which the frame covers from (0, 0) to
  // (width, height) unless `partial`: the 3D view (scaled, when the view scale asks), then the UI.
  void render(const Frame& frame, int width, int height, GLuint target, bool hasDepth = true,
              bool partial = false);
  // The 3D view (sky, meshes, trails) into the bound framebuffer. Without a depth buffer the sky
  // cannot go behind the opaque meshes, so it is drawn first instead.
  void renderView(const Frame& frame, int width, int height, bool hasDepth, bool partial);
  // The smaller target the scaled view is drawn into, made or resized for a screen of that size;
  // false (and the view drawn at full size) when it cannot be made.
  bool viewTargetFor(int width, int height);
  void dropViewTarget();
  // The scaled view stretched over the bound framebuffer.
  void drawViewImage(bool clearFirst);
  // Forgets every GL name without deleting it: a lost context took them all.
  void forgetGlObjects();
  // Binds the offscreen target at that size (made or resized as needed) and draws into it. False
  // when the target is not usable. The caller binds the window's framebuffer (0) again after.
  bool renderToTarget(const Frame& frame, int width, int height);
  // The window's depth bits, asked of GL (the first window frame only).
  static int askWindowDepthBits();
  // The uniforms' places in a mesh program, by MeshShading and texturing.
  void meshUniformsOf(int shading, int textured);
  // The shadow-receiving mesh programs, built the first time a frame needs them; false (and those
  // meshes drawn with the simple program) when they cannot be.
  bool receivingProgramsReady();
  // gl_scene.cpp
  void drawSky(const Frame& frame, const CameraMatrices* camera);
  void prepareMeshes(const Frame& frame, const CameraMatrices& camera);  // cull, batch, upload
  void drawMeshes(const Frame& frame, const CameraMatrices& camera, bool transparent);
  void drawTrails(const Frame& frame, const CameraMatrices& camera);
  void setFogUniforms(GLint color, GLint fog, const Environment& env);
  // gl_ui.cpp
  void drawUi(const Frame& frame, int width, int height);
  void uploadAtlasIfDirty();

  bool textureSizeUsable(int width, int height) const;
  TextureId upload(int width, int height, const uint8_t* rgba, bool repeat,
                   const std::vector<MipLevel>& below);
  GLuint textureName(TextureId id) const;  // 0 when unknown
  bool textureKnown(TextureId id) const { return textures_.count(id) != 0; }
  void countDraw() { ++drawCalls_; }

  std::string fontPath_;
  GLuint skyPrograms_[3] = {};  // as Uniforms::sky
  GLuint viewImageProgram_ = 0;
  GLuint trailProgram_ = 0;
  GLuint uiPrograms_[3] = {};       // shapes, images, glyphs
  GLuint meshPrograms_[3][2] = {};  // as Uniforms::mesh (the receiving pair only once needed)
  bool receiveBuilt_ = false, receiveFailed_ = false;
  Uniforms u_{};
  // Unit meshes by kind and level of detail (meshes.h).
  std::array<std::array<MeshBuffers, kDetailLevels>, 5> meshes_{};
  GLuint emptyVao_ = 0;
  GLuint instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;  // bytes
  GLuint trailVao_ = 0, trailVbo_ = 0;
  size_t trailCapacity_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  size_t uiCapacity_ = 0, uiIndexQuads_ = 0;
  GLuint whiteTexture_ = 0, atlasTexture_ = 0;
  int atlasRows_ = 0;  // the atlas texture's height (FontAtlas::textureRows when it was made)
  FontAtlas font_;
  std::unordered_map<TextureId, GLuint> textures_;
  TextureId nextTexture_ = 1;
  float maxAnisotropy_ = 1.0f;       // for mipmapped textures, when the extension is there
  bool softwareRasteriser_ = false;  // llvmpipe and kin: cheaper texture filtering
  bool stretchIsCostly_ = false;     // llvmpipe: a stretched view pays only at half size

  GLuint fbo_ = 0, fboColor_ = 0, fboDepth_ = 0;
  int fboWidth_ = 0, fboHeight_ = 0;
  GLint maxTargetSize_ = 4096;
  // The scaled 3D view's target: a colour texture the view image samples, and depth.
  float viewScale_ = 1.0f;
  GLuint viewFbo_ = 0, viewColor_ = 0, viewDepth_ = 0;
  int viewWidth_ = 0, viewHeight_ = 0;
  bool viewTargetBroken_ = false;   // could not be made here: the view stays at full size
  bool viewTargetChecked_ = false;  // its completeness was asked (once, at the first)
  GLint maxTextureSize_ = 2048;     // asked at init
  int windowDepthBits_ = -1;        // asked at the first frame into the window

  int drawCalls_ = 0;
  int viewportHeight_ = 1;
  size_t culled_ = 0;  // meshes the last frame left out (outside the view or past the fog)
  // Scratch kept between frames so steady frames do not allocate.
  std::vector<InstanceData> instances_;
  std::vector<InstanceBatch> batches_;
  std::vector<glm::vec4> occluders_;  // spheres casting analytic shadows this frame
  std::vector<TrailVertex> trailVertices_;
  UiGeometry ui_;
};

}  // namespace kr::render

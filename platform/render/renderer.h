// The forward renderer: OpenGL 3.3 core (shaders kept GLES 3.0 compatible). Meshes of one kind and
// texture are drawn instanced in one call; the UI is batched quads and glyphs from a font atlas.
// A frame: opaque meshes (culled to the view, front to back), the sky behind them, blended meshes
// (back to front), all trails in one call, then the UI in as few calls as its textures allow.
// Round meshes (sphere, cylinder, cone) pick a level of detail from their size on screen, and
// flat meshes near the biggest spheres take a shadow-receiving program, so one kind and texture
// can take a few calls (a level of ~850 meshes draws in about a dozen).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/frame.h"
#include "platform/render/mip_levels.h"

namespace kr {

class DebugLog;

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws to the window's framebuffer at its size in pixels.
  virtual void draw(const Frame& frame, int width, int height) = 0;
  // Draws into an offscreen target and returns RGB rows, top row first (for screenshots).
  virtual std::vector<uint8_t> capture(const Frame& frame, int width, int height) = 0;
  // Draws into the offscreen target as capture() does and waits for it, without the read-back
  // (what a frame costs headless). False when the target cannot be made at that size.
  virtual bool drawOffscreen(const Frame& frame, int width, int height) = 0;
  // RGBA8 pixels, rows top first; `repeat` tiles the texture, otherwise edges clamp.
  virtual TextureId createTexture(int width, int height, const uint8_t* rgba, bool repeat) = 0;
  // The same with its mip levels made already (mipLevelsBelow, on any thread), so this thread
  // only uploads; levels that do not fit the size are made again here.
  virtual TextureId createTexture(int width, int height, const uint8_t* rgba, bool repeat,
                                  const std::vector<MipLevel>& below) = 0;
  // Draw calls issued by the last draw() or capture().
  virtual int lastDrawCalls() const = 0;
  // The 3D view's share of the target's width and height, 0.5 to 1 (dynamic resolution). Below 1
  // the view is drawn into a smaller target and stretched over the screen, and the UI goes on at
  // the target's full size, as sharp as ever; 1 draws the view straight into the target.
  virtual void setViewScale(float scale) = 0;
  virtual float viewScale() const = 0;
  // The largest scale below 1 that pays here, for dynamic resolution (0: any). Stretching a
  // smaller view reads a whole screen of texture: a GPU hardly notices, but a software rasteriser
  // (llvmpipe, pinned to two cores) pays for it about what half the view's pixels cost, so a view
  // at 0.7 there took longer than the full one and only one at half the size paid (a sixth off
  // the frame, both measured in one run with the frames alternating).
  virtual float largestScaledView() const { return 0.0f; }
  // The GL context was lost (a browser may take it from a page) and is back: every GL object is
  // made again in it. Textures made before come back unknown (their surfaces draw plain) until they
  // are made anew. False, with one line in `error`, when the context cannot be used.
  virtual bool rebuildAfterContextLoss(std::string& error) = 0;
};

// Needs a current OpenGL 3.3 core context. Finds a system font with fontconfig; returns null and
// logs one line when the context or the font is unusable.
std::unique_ptr<Renderer> makeGlRenderer(DebugLog& log);

// Small frames that together draw with every program and state of the game's frames
// (warm_up.cpp); `texture` is any repeating, mipmapped texture. Drawn once at start-up, so no
// level frame pays for compiling a shader.
std::vector<Frame> warmUpFrames(TextureId texture);

// The path of a bold sans-serif system font (fontconfig), or empty when none is found.
std::string findSystemFont();

}  // namespace kr

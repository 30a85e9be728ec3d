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

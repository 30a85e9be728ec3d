// Turns a loaded scene into a Frame: the first active camera, every active mesh, the UI in scene
// order. Bodies are already placed between their last two physics steps by the engine.
#pragma once
#include <functional>
#include <string>

#include "platform/draw/frame.h"

namespace kr {

class Scene;
class Screen;

// Looks up (or makes) the texture of a name; 0 when there is none.
using TextureLookup = std::function<TextureId(const std::string& name)>;

// How the frame will be drawn. Pieces of scenery that stand wholly outside the camera's view
// (behind it, or past the fog along the course) are left out before they reach the renderer,
// found through a coarse index along z; the picture is the same as with every piece handed over.
struct FrameOptions {
  bool cull = true;  // false hands over every active piece (tests compare the two)
};

// The UI comes out in canvas units of `screen`, laid out by each element's anchor; the screen's
// shape also sets how wide the camera sees.
Frame frameOf(const Scene& scene, const Screen& screen, const TextureLookup& textures,
              const FrameOptions& options = {});

}  // namespace kr

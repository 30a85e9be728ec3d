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

// The UI comes out in canvas units of `screen`, laid out by each element's anchor.
Frame frameOf(const Scene& scene, const Screen& screen, const TextureLookup& textures);

}  // namespace kr

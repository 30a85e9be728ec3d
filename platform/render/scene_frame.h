// Turns a loaded scene into a Frame: the first active camera, every active mesh, the UI in scene
// order. Bodies are already placed between their last two physics steps by the engine.
#pragma once
#include <functional>
#include <string>

#include "platform/render/frame.h"

namespace kr {

class Scene;

// Looks up (or makes) the texture of a name; 0 when there is none.
using TextureLookup = std::function<TextureId(const std::string& name)>;

Frame frameOf(const Scene& scene, const TextureLookup& textures);

}  // namespace kr

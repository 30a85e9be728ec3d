// Fontconfig linked into the game: the table points straight at it. The game is its only user, so
// the configuration it reads is the game's to free once the font is found.
#include "platform/render/fontconfig_library.h"

namespace kr {

FontconfigLibrary::FontconfigLibrary() {
#define KR_FC_DIRECT(name) name = &::Fc##name;
  KR_FC_FUNCTIONS(KR_FC_DIRECT)
#undef KR_FC_DIRECT
  found_ = true;
}

FontconfigLibrary::~FontconfigLibrary() = default;

}  // namespace kr

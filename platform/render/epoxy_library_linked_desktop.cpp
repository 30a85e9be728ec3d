// libepoxy linked into the game: each entry point is aimed at epoxy's exported pointer for it, which
// epoxy points at the context's function on the first call. epoxy's own header would rename every
// gl* to its epoxy_gl* by macro, ours included, so the few names used here are declared as the
// library exports them.
#include <gl_platform.h>

#include "platform/render/epoxy_library.h"

extern "C" {
int epoxy_gl_version(void);
bool epoxy_is_desktop_gl(void);
bool epoxy_has_gl_extension(const char* extension);
#define KR_GL_DECLARE(type, name) extern type epoxy_##name;
KR_GL_FUNCTIONS(KR_GL_DECLARE)
#undef KR_GL_DECLARE
}

namespace kr::render {

bool bindEpoxy(EpoxyQueries& queries, std::string&) {
  queries.version = &::epoxy_gl_version;
  queries.desktop = &::epoxy_is_desktop_gl;
  queries.hasExtension = &::epoxy_has_gl_extension;
#define KR_GL_BIND(type, name) name.slot = &::epoxy_##name;
  KR_GL_FUNCTIONS(KR_GL_BIND)
#undef KR_GL_BIND
  return true;
}

}  // namespace kr::render

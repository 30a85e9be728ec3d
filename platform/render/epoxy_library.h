// Internal to the render room: how the desktop's GL entry points (desktop/gl_platform.h) reach
// libepoxy. A native build links it (epoxy_library_linked_desktop.cpp); one made with
// KICKROLL_OPEN_LIBRARIES_LATE opens it when the first renderer starts (epoxy_library_opened.cpp):
// its 3,500 entry points cost every process that links it more than a millisecond of relocation
// before main, which a headless run that draws nothing need not pay.
#pragma once
#include <string>

namespace kr::render {

// epoxy's own queries, which know desktop GL from GLES and read the context's extensions.
struct EpoxyQueries {
  int (*version)() = nullptr;
  bool (*desktop)() = nullptr;
  bool (*hasExtension)(const char*) = nullptr;
};

// Aims every entry point at epoxy's own pointer for it and fills `queries`; false, with one line in
// `error`, when the library or one of them is missing.
bool bindEpoxy(EpoxyQueries& queries, std::string& error);

}  // namespace kr::render

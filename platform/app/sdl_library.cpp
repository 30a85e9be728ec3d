/*
 * Keeps one SDL table for the whole process, filled on first use; sdl() is the variant that aborts
 * instead of returning null.
 */
#include "platform/app/sdl_library.h"

#include <cstdio>
#include <cstdlib>

namespace kr {

const SdlLibrary* sdlLibrary(std::string* error) {
  static SdlLibrary sdl;
  static bool loaded = false;
  static std::string failure;
  if (loaded) return &sdl;
  // A failure is remembered, so later calls repeat its message without trying again.
  if (failure.empty()) fillSdlLibrary(sdl, failure);
  if (!failure.empty()) {
    if (error) *error = failure;
    return nullptr;
  }
  loaded = true;
  return &sdl;
}

const SdlLibrary& sdl() {
  std::string error;
  const SdlLibrary* library = sdlLibrary(&error);
  if (!library) {
    std::fprintf(stderr, "kickroll: %s\n", error.c_str());
    std::abort();
  }
  return *library;
}

}  // namespace kr

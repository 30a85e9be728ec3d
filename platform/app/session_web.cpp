// The page: its files and save live in the page's own file system.
#include <emscripten.h>

#include "platform/app/host_platform.h"
#include "platform/app/sdl_library.h"
#include "platform/app/session.h"
#include "platform/app/texture_file.h"
#include "platform/app/web_page.h"

namespace kr {

std::string binaryFolder() {
  std::string folder;
  if (char* base = sdl().GetBasePath()) {
    folder = base;
    sdl().free(base);
  }
  return folder;
}

bool hostCanQuit() {
  return false;
}

std::string defaultPrefsFile(std::string& note) {
  note.clear();
  // The page mounts IndexedDB here and loads it before the game starts (platform/app/web/page.js).
  return std::string(page::kSaveFolder) + "/prefs.db";
}

bool systemPrefersReducedMotion() {
  return EM_ASM_INT({
           return typeof matchMedia == "function" && matchMedia("(prefers-reduced-motion: reduce)").matches
                      ? 1
                      : 0;
         }) != 0;
}

bool fullscreenByTheGame() {
  return false;
}

void decodeSideBySide(std::vector<DecodedTexture>& files) {
  for (DecodedTexture& f : files) f.decode();  // no threads in the page
}

}  // namespace kr

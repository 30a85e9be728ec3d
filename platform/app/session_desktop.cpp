// The native game: its binary's folder from /proc, the save in SDL's folder or ~/.kickroll, and
// texture files read on threads of their own.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/app/host_platform.h"
#include "platform/app/sdl_library.h"
#include "platform/app/session.h"
#include "platform/app/texture_file.h"

namespace kr {
namespace {

bool writableFolder(const std::string& folder) {
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// The per-user folder the save falls back to: ~/.kickroll (from $HOME, or the password database).
std::string fallbackFolder() {
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h == '/') home = h;
  if (home.empty())
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') home = pw->pw_dir;
  if (home.empty()) home = "/tmp/kickroll-" + std::to_string(::getuid());
  std::string folder = home + "/.kickroll";
  ::mkdir(folder.c_str(), 0700);
  return folder;
}

}  // namespace

// Read from /proc rather than asked of SDL, so that a headless run finds its assets without it.
std::string binaryFolder() {
  std::error_code ec;
  std::string binary = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  size_t slash = ec ? std::string::npos : binary.rfind('/');
  return slash == std::string::npos ? std::string() : binary.substr(0, slash + 1);
}

bool hostCanQuit() {
  return true;
}

std::string defaultPrefsFile(std::string& note) {
  note.clear();
  std::string folder, why;
  const SdlLibrary* library = sdlLibrary(&why);
  if (library) {
    if (char* path = library->GetPrefPath("Kickroll", "Kickroll")) {
      folder = path;
      library->free(path);
    } else {
      why = library->GetError();
    }
  }
  if (!folder.empty() && writableFolder(folder)) return folder + "prefs.db";
  // Never the working folder: a launch from elsewhere would start a fresh game.
  std::string fallback = fallbackFolder() + "/prefs.db";
  note = "The save folder " + (folder.empty() ? "(SDL found none: " + why + ")" : folder) +
         " cannot be used; the game saves to " + fallback + " instead.";
  return fallback;
}

// A desktop says nothing the game can read portably; the option stays off until the player turns it on.
bool systemPrefersReducedMotion() {
  return false;
}

bool fullscreenByTheGame() {
  return true;
}

void decodeSideBySide(std::vector<DecodedTexture>& files) {
  if (files.empty()) return;
  // A thread that cannot be started (the process is at its limit) leaves its file to this one.
  std::vector<std::thread> workers;
  workers.reserve(files.size() - 1);
  for (size_t i = 1; i < files.size(); ++i) {
    try {
      workers.emplace_back([&f = files[i]] { f.decodeWithMips(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  files[0].decodeWithMips();
  for (size_t i = workers.size() + 1; i < files.size(); ++i) files[i].decodeWithMips();
  for (std::thread& t : workers) t.join();
}

}  // namespace kr

// Fresh private folders for tests' files, under $TMPDIR (or /tmp when it is unset), so parallel
// runs and machines with a small or read-only /tmp both work.
#pragma once
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kr::test {

// Makes a new folder named after `tag`; a folder that cannot be made fails the test loudly
// instead of handing back a null path.
inline std::string makeTempFolder(const std::string& tag) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kickroll-" + tag + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data()))
    throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
  return name.data();
}

// A temporary folder removed, with everything in it, when the object goes.
class TempFolder {
 public:
  explicit TempFolder(const std::string& tag = "test") : path_(makeTempFolder(tag)) {}
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace kr::test

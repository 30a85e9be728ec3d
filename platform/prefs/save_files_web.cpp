#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/prefs/save_files.h"

namespace kr::save_files {

// The page's file system has no renameat2: check, then rename (one thread, one page).
int renameNoReplace(const std::string& from, const std::string& to) {
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The page's save lives in memory and IndexedDB: the page holds it for one tab with a Web Lock
// (platform/app/web/page.js), so here the save is always this copy's.
SaveLock SaveLock::take(const std::string&, std::string&) {
  SaveLock lock;
  lock.state_ = State::kHeld;
  return lock;
}

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept {
  fd_ = other.fd_;
  state_ = other.state_;
  other.fd_ = -1;
  return *this;
}

SaveLock::~SaveLock() = default;

}  // namespace kr::save_files

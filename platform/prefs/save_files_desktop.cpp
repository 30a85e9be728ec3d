#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/prefs/save_files.h"

namespace kr::save_files {

int renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without RENAME_NOREPLACE: check, then rename.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// flock, not fcntl: fcntl locks do not conflict inside one process, and closing any descriptor of a
// file drops them all, which SQLite's own descriptors of the save would do behind our back. The lock
// file is never removed: removing it would let two copies lock two different files of one name.
SaveLock SaveLock::take(const std::string& savePath, std::string& why) {
  SaveLock lock;
  const std::string file = savePath + ".lock";
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
  if (fd < 0) {
    why = file + " cannot be opened: " + std::strerror(errno);
    return lock;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = file + " is not a regular file";
    ::close(fd);
    return lock;
  }
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    lock.state_ = errno == EWOULDBLOCK ? State::kInUse : State::kUnavailable;
    why = file + " cannot be locked: " + std::strerror(errno);
    ::close(fd);
    return lock;
  }
  lock.fd_ = fd;
  lock.state_ = State::kHeld;
  return lock;
}

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    state_ = other.state_;
    other.fd_ = -1;
  }
  return *this;
}

SaveLock::~SaveLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor lets the lock go
}

bool journaling() {
  return false;
}
void journalPut(const std::string&, const PrefValue&) {}
void journalEnd() {}
std::vector<std::pair<std::string, PrefValue>> journalPending() {
  return {};
}

}  // namespace kr::save_files

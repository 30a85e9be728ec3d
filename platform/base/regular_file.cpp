#include "platform/base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace kr {
namespace {

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a plain file";
}

std::string megabytes(std::size_t bytes) {
  return std::to_string(bytes >> 20) + " MB";
}

}  // namespace

int openRegularFile(const std::string& path, std::size_t cap, std::string& why, std::size_t* size) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = std::string("cannot be read: ") + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = std::string("cannot be read: ") + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "is a folder, not a file"
                              : std::string("is not a regular file (") + kindOf(st.st_mode) + ")";
    ::close(fd);
    return -1;
  }
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > cap) {
    why = "is " + std::to_string(static_cast<long long>(st.st_size)) + " bytes, over the " + megabytes(cap) +
          " such a file may hold";
    ::close(fd);
    return -1;
  }
  // Reads of a regular file never wait anyway; clearing the flag keeps callers' reads plain.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (size) *size = static_cast<std::size_t>(st.st_size);
  return fd;
}

bool readRegularFile(const std::string& path, std::size_t cap, std::string& out, std::string& why) {
  std::size_t size = 0;
  const int fd = openRegularFile(path, cap, why, &size);
  if (fd < 0) return false;
  try {
    // Read straight into a string of the file's size. Once that is full, a small buffer asks whether
    // more follows (the file grew since fstat), so the string is not doubled only to learn it ended.
    out.clear();
    out.resize(size);
    std::size_t filled = 0;
    for (;;) {
      char more[4096];
      const bool full = filled == out.size();
      ssize_t n = full ? ::read(fd, more, sizeof more) : ::read(fd, out.data() + filled, out.size() - filled);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::string("cannot be read: ") + std::strerror(errno);
        ::close(fd);
        return false;
      }
      if (n == 0) break;
      if (full) {
        if (filled + static_cast<std::size_t>(n) > cap) {
          why = "grew past the " + megabytes(cap) + " such a file may hold while it was read";
          ::close(fd);
          out.clear();
          return false;
        }
        out.append(more, static_cast<std::size_t>(n));
      }
      filled += static_cast<std::size_t>(n);
    }
    out.resize(filled);
  } catch (const std::bad_alloc&) {
    ::close(fd);
    std::string().swap(out);
    why = "is too large to hold in memory (" + std::to_string(size) + " bytes)";
    return false;
  }
  ::close(fd);
  return true;
}

}  // namespace kr

// What the save store asks of the file system beyond SQLite, where a native build and the page
// differ: moving a file without replacing another, and holding the save for one copy of the game.
#pragma once
#include <string>

namespace kr::save_files {

// Renames without ever replacing an existing file. Returns 0 or an errno value.
int renameNoReplace(const std::string& from, const std::string& to);

// An advisory lock held on `<save>.lock` for as long as the game runs, so that a second copy of the
// game on the same save sees it in use instead of writing its own stale copy over the first's.
class SaveLock {
 public:
  enum class State { kHeld, kInUse, kUnavailable };
  // Never waits: a copy that finds the save taken plays on without saving.
  static SaveLock take(const std::string& savePath, std::string& why);
  SaveLock() = default;
  SaveLock(SaveLock&& other) noexcept : fd_(other.fd_), state_(other.state_) { other.fd_ = -1; }
  SaveLock& operator=(SaveLock&& other) noexcept;
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  ~SaveLock();
  State state() const { return state_; }

 private:
  int fd_ = -1;
  State state_ = State::kUnavailable;
};

}  // namespace kr::save_files

// What the save store asks of the file system beyond SQLite, where a native build and the page
// differ: moving a file without replacing another, and holding the save for one copy of the game.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs/preference_store.h"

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

// The page's file reaches IndexedDB only some time after a commit, and a reload in between would
// lose it: there each commit is also written at once to a small journal of changed keys (the page's
// localStorage), which the next start merges and a completed flush clears. A native file needs none.
bool journaling();
void journalPut(const std::string& key, const PrefValue& value);
void journalEnd();  // after the last journalPut of one commit
// What the journal holds that the file may not have yet, oldest first.
std::vector<std::pair<std::string, PrefValue>> journalPending();

}  // namespace kr::save_files

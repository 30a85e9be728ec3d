// The preference store on disk: one SQLite file, table prefs(key TEXT PRIMARY KEY, kind INTEGER, value).
//
// Reads come from a cache loaded at open. Writes go to the cache at once and mark the key dirty;
// commit() writes the dirty keys in one transaction with statements prepared at open. The file runs
// in WAL mode with synchronous=NORMAL and automatic checkpoints off, so a commit on the frame path
// appends to the write-ahead log without an fsync; checkpoint() folds the log back into the database
// (the engine calls it at scene changes, on pause and on quit) and the destructor commits and
// checkpoints. checkpoint() (and open) also write one tiny transaction into the emptied log, so that
// the log header's fsync happens there and not in the next frame's commit: commits never fsync.
// A checkpoint with nothing committed since the last one does nothing (no fsync at a scene change
// where nothing was written), and a new file is created without fsyncs: its first checkpoint, or
// closing it, makes it durable.
// New files use 1 KiB pages, as every commit appends whole pages to the log.
// A killed process loses only the writes not yet committed (a power cut may also lose the last
// commits before a checkpoint, never the file's consistency).
//
// Nothing read from the file is trusted: a row whose kind is unknown, whose key is not text, or whose
// value does not match its kind (an integer outside 32 bits, a string stored as a blob, ...) is left
// on disk untouched but not loaded, so it reads as the fallback until the game writes that key again.
//
// One copy of the game per save: the store holds an advisory lock on `<path>.lock` while it lives.
// A second copy finds it taken, reads the save as it stands and plays without saving (notice() says
// so), so it never writes its stale copy over the first's progress.
//
// Open looks at the file read-write (so that a hot rollback journal left by a killed writer is rolled
// back before anything is checked); a `-journal` beside it that is not SQLite's is moved aside as
// `<path>.broken-YYYYMMDD-HHMMSS[-N]-journal`, and the save then opens as it is.
// A file that is not a usable database (not SQLite, corrupt, or a foreign `prefs` table) gives up
// every row that can still be read, row by row, then is moved aside with its -wal and -shm as
// `<path>.broken-YYYYMMDD-HHMMSS[-N]` (plus `-wal`/`-shm`, so the aside copy still opens with its log);
// a fresh store starts at `path` with the keys that were read. The last kKeptAsides such sets are
// kept, older ones removed.
// A file that can be read but not written (a full disk, a read-only file or folder) is read and
// played with; notice() gives the reason, and each checkpoint tries again, so saving resumes once the
// disk has room. A save of a newer format (PRAGMA user_version above kFormatVersion) is read but
// left untouched. When no file can be used at all (a folder or a FIFO at the path) the store runs
// with memory only. Every such event writes exactly one line to the debug log.
//
// Not thread-safe: use it from one thread (the main loop).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/base/log.h"
#include "platform/prefs/cached_store.h"
#include "platform/prefs/save_files.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kr {

class SqlitePreferenceStore final : public CachedPreferenceStore {
 public:
  // The `kind` column of a row.
  static constexpr int kKindInt = 1;
  static constexpr int kKindString = 2;
  // The save's format (PRAGMA user_version); a save of a higher one is never written.
  static constexpr int kFormatVersion = 1;
  // Sets of moved-aside files kept beside the save.
  static constexpr int kKeptAsides = 3;

  // Why progress is not being saved.
  enum class Trouble { kNone, kInUse, kCannotWrite, kNewer, kNoFile };

  // Never returns null and never throws: on any failure the store logs one line and runs with
  // memory only (persistent() is then false).
  static std::unique_ptr<SqlitePreferenceStore> open(const std::string& path, DebugLog& log);

  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  void commit() override;
  void checkpoint() override;  // commits what is pending first, then a TRUNCATE checkpoint

  // True when writes reach a file; false when running with memory only.
  bool persistent() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  // Keys written since the last successful commit.
  size_t dirtyCount() const { return dirty_.size(); }
  Trouble trouble() const { return trouble_; }
  std::string notice() const override;

 private:
  SqlitePreferenceStore(std::string path, DebugLog& log) : path_(std::move(path)), log_(log) {}
  void changed(const std::string& key) override {
    if (db_ || retryWrites_) dirty_.insert(key);
  }
  void resumeWrites();
  void mergeJournal();
  void setTrouble(Trouble t, std::string reason = {});
  void checkpoint(bool primeLog);
  void primeLog();
  void closeDb();

  std::string path_;
  DebugLog& log_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* end_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* prime_ = nullptr;
  std::set<std::string> dirty_;
  bool commitFailing_ = false;  // a failed commit is logged once, then again when one succeeds
  bool unfolded_ = false;       // the log holds commits that no checkpoint has folded in yet
  bool retryWrites_ = false;    // the file was read but could not be written: checkpoints try again
  Trouble trouble_ = Trouble::kNone;
  std::string troubleReason_;  // "the disk is full", "the save is read-only"
  save_files::SaveLock lock_;

  friend struct SqliteStoreOpener;
};

}  // namespace kr

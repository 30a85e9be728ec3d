#include "platform/prefs/sqlite_store.h"

#include <fcntl.h>  // AT_FDCWD
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>
#include <vector>

#include "platform/base/printable.h"

namespace kr {
namespace {

// Open and the destructor may wait for a lock; the frame path never does (a busy commit is retried).
constexpr int kOpenBusyMs = 2000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM prefs";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Why a file could not be used: Broken files are moved aside, Unavailable ones are left alone.
struct Problem {
  enum Kind { kNone, kBroken, kUnavailable } kind = kNone;
  std::string what;
  explicit operator bool() const { return kind != kNone; }
};

// Text fit for one log line: no line breaks, bounded length.
std::string oneLine(std::string s, size_t max = 200) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  if (s.size() > max) s = s.substr(0, max) + "...";
  return s;
}

// A key as it appears in a log line: quoted, escaped (control bytes and bytes that are not UTF-8), bounded.
std::string quoteKey(const std::string& key) {
  std::string shown = printable(key.size() > 60 ? key.substr(0, 60) : key);
  return "\"" + shown + (key.size() > 60 ? "..." : "") + "\"";
}

bool pathExists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

bool isRegularFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames without ever replacing an existing file. Returns 0 or an errno value.
int renameNoReplace(const std::string& from, const std::string& to) {
#ifndef __EMSCRIPTEN__  // a browser's file system has no renameat2; one tab owns its save folder
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // A file system without RENAME_NOREPLACE: check, then rename.
  if (pathExists(to)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The -wal and -shm beside a database file that were there before the store looked at it.
struct Sidecars {
  bool wal = false, shm = false;
  static Sidecars of(const std::string& path) {
    return {pathExists(path + "-wal"), pathExists(path + "-shm")};
  }
};

// Moves `path` and the sidecars it had to `<path>.broken-<time>[-N]` (+ -wal, -shm); sidecars that
// only SQLite's look at the file created (empty ones, for a file whose header says WAL) are removed.
// Sets `aside` and `moved` (" with its -wal and -shm", ...); returns "" or what went wrong.
std::string moveAside(const std::string& path, Sidecars had, std::string& aside, std::string& moved) {
  const std::string base = path + ".broken-" + timestamp();
  int err = EEXIST;
  for (int n = 1; n < 1000 && err == EEXIST; ++n) {
    aside = n == 1 ? base : base + "-" + std::to_string(n);
    if (pathExists(aside + "-wal") || pathExists(aside + "-shm")) continue;
    err = renameNoReplace(path, aside);
  }
  if (err != 0) return std::string("rename failed: ") + std::strerror(err);
  // The database is aside; its log must follow, or a fresh file at `path` would replay the old log.
  std::vector<std::string> names;
  for (auto [suffix, existed] : {std::pair{"-wal", had.wal}, std::pair{"-shm", had.shm}}) {
    if (!pathExists(path + suffix)) continue;
    if (!existed) {
      std::remove((path + suffix).c_str());
      continue;
    }
    err = renameNoReplace(path + suffix, aside + suffix);
    if (err != 0)
      return "moved the database to " + aside + " but not its " + suffix + ": " + std::strerror(err);
    names.push_back(suffix);
  }
  moved = names.empty() ? "" : names.size() == 1 ? " with its " + names[0] : " with its -wal and -shm";
  return {};
}

Problem::Kind classify(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Problem::kBroken : Problem::kUnavailable;
}

std::string errorText(sqlite3* db, int rc) {
  const char* msg = db ? sqlite3_errmsg(db) : nullptr;
  return oneLine(msg && *msg ? msg : sqlite3_errstr(rc));
}

// Runs a statement without parameters to completion, keeping its first column's first value.
int runSql(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first && firstValue) {
      const unsigned char* t = sqlite3_column_text(stmt, 0);
      *firstValue = t ? reinterpret_cast<const char*>(t) : "";
    }
    first = false;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string columnString(sqlite3_stmt* stmt, int col) {
  const void* p = sqlite3_column_blob(stmt, col);  // the raw bytes, embedded NULs included
  int n = sqlite3_column_bytes(stmt, col);
  return p && n > 0 ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

// Binds one row to the upsert statement; the key and text stay owned by the caller until the step.
void bindRow(sqlite3_stmt* upsert, const std::string& key, const PrefValue& v) {
  sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const int32_t* i = std::get_if<int32_t>(&v)) {
    sqlite3_bind_int(upsert, 2, SqlitePreferenceStore::kKindInt);
    sqlite3_bind_int(upsert, 3, *i);
  } else {
    const std::string& str = std::get<std::string>(v);
    sqlite3_bind_int(upsert, 2, SqlitePreferenceStore::kKindString);
    sqlite3_bind_text(upsert, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
  }
}

}  // namespace

// The open path, kept out of the class's header.
struct SqliteStoreOpener {
  struct Loaded {
    size_t ignored = 0;
    std::string firstIgnored;                   // "key "x": why"
    std::map<std::string, PrefValue> readable;  // what a file that failed later still gave
  };

  // Opens s.path_ and loads it into the cache; on any problem leaves s with memory only.
  static Problem attach(SqlitePreferenceStore& s, Loaded& loaded) {
    if (pathExists(s.path_))
      if (Problem p = probe(s.path_)) return p;
    // A file that holds nothing yet is made without fsyncs: until the first checkpoint there is
    // nothing in it to lose, and that checkpoint syncs the log and then the database, the new file's
    // header and table included. A cut before it leaves at worst a file that is not a database,
    // which the next open moves aside for a fresh one: the same empty store.
    struct stat st;
    const bool fresh = ::stat(s.path_.c_str(), &st) != 0 || (S_ISREG(st.st_mode) && st.st_size == 0);
    // Frames a previous process left in the log are the player's: the next checkpoint folds them in.
    s.unfolded_ = !fresh && ::stat((s.path_ + "-wal").c_str(), &st) == 0 && st.st_size > 0;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(s.path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      Problem p{Problem::kUnavailable, errorText(db, rc)};
      sqlite3_close_v2(db);
      return p;
    }
    s.db_ = db;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenBusyMs);
    Problem p = configure(s, loaded, fresh);
    if (p) {
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      s.closeDb();
      loaded.readable.swap(s.cache_);
      s.cache_.clear();
      return p;
    }
    s.primeLog();
    if (fresh) {
      int rc = runSql(db, "PRAGMA synchronous=NORMAL");
      if (rc != SQLITE_OK) {
        Problem failed{classify(rc), errorText(db, rc)};
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        s.closeDb();
        s.cache_.clear();
        return failed;
      }
    }
    sqlite3_busy_timeout(db, 0);
    return {};
  }

  // Looks at an existing file without changing a byte of it: read-only, and without the checkpoint
  // SQLite runs when a connection closes (which would fold a -wal into a broken file, then delete the
  // -wal and -shm). SQLite opens any file; the first statement is where garbage shows.
  static Problem probe(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
      Problem p{Problem::kUnavailable, errorText(db, rc)};
      sqlite3_close_v2(db);
      return p;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenBusyMs);
    Problem p = check(db);
    sqlite3_close_v2(db);
    return p;
  }

  // Healthy means: quick_check answers exactly one row, "ok", and a `prefs` table, if there is one,
  // has the columns and the unique key that the store's statements need.
  static Problem check(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return {classify(rc), errorText(db, rc)};
    std::vector<std::string> rows;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW && rows.size() < 3) {
      const unsigned char* t = sqlite3_column_text(stmt, 0);
      rows.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return {classify(rc), errorText(db, rc)};
    if (rows.size() != 1 || rows[0] != "ok")
      return {Problem::kBroken, "quick_check: " + oneLine(rows.empty() ? "no result" : rows[0])};

    std::string found;
    rc = runSql(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", &found);
    if (rc != SQLITE_OK) return {classify(rc), errorText(db, rc)};
    if (found == "0") return {};
    for (const char* sql : {kSelectAll, kUpsert}) {  // prepared only: compiling checks the schema
      rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
      sqlite3_finalize(stmt);
      if (rc != SQLITE_OK)
        return {(rc & 0xff) == SQLITE_ERROR ? Problem::kBroken : classify(rc),
                "a prefs table the store cannot use: " + errorText(db, rc)};
    }
    return {};
  }

  static Problem configure(SqlitePreferenceStore& s, Loaded& loaded, bool fresh) {
    sqlite3* db = s.db_;
    if (sqlite3_db_readonly(db, "main") == 1) return {Problem::kUnavailable, "the file is read-only"};
    if (Problem p = check(db)) return p;  // again, on this connection: the file may have changed

    int rc = SQLITE_OK;
    if (fresh) {  // until attach() is done; see there
      rc = runSql(db, "PRAGMA synchronous=OFF");
      if (rc != SQLITE_OK) return {classify(rc), errorText(db, rc)};
    }
    // Small pages for a new file (an existing one keeps its own): a commit appends whole pages to the
    // log, so 1 KiB pages make the log grow 4x slower between checkpoints and checkpoints 3x faster.
    rc = runSql(db, "PRAGMA page_size=1024");
    if (rc != SQLITE_OK) return {classify(rc), errorText(db, rc)};
    std::string mode;
    rc = runSql(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return {classify(rc), "journal_mode=WAL: " + errorText(db, rc)};
    if (mode != "wal")
      return {Problem::kUnavailable, "the file refused WAL mode (journal_mode=" + mode + ")"};
    if (!fresh) {
      rc = runSql(db, "PRAGMA synchronous=NORMAL");
      if (rc != SQLITE_OK) return {classify(rc), errorText(db, rc)};
    }
    sqlite3_wal_autocheckpoint(db, 0);

    // From here on an SQLITE_ERROR means the file holds a `prefs` that is not ours.
    auto schema = [&](int code, const char* what) -> Problem {
      Problem::Kind k = (code & 0xff) == SQLITE_ERROR ? Problem::kBroken : classify(code);
      return {k, std::string(what) + ": " + errorText(db, code)};
    };
    rc = runSql(db, kCreateTable);
    if (rc != SQLITE_OK) return schema(rc, "creating the prefs table");
    struct {
      const char* sql;
      sqlite3_stmt** stmt;
    } statements[] = {{"BEGIN IMMEDIATE", &s.begin_},
                      {kUpsert, &s.upsert_},
                      {"COMMIT", &s.end_},
                      {"ROLLBACK", &s.rollback_},
                      {"PRAGMA user_version = 1", &s.prime_}};
    for (auto& st : statements) {
      rc = sqlite3_prepare_v3(db, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.stmt, nullptr);
      if (rc != SQLITE_OK) return schema(rc, "preparing the prefs statements");
    }
    if (Problem p = load(s, loaded)) return p;
    return writeTest(s);
  }

  // Proves that the table takes every kind of value the game writes, by insert and by update, then
  // rolls the test back. A schema can refuse them (STRICT types, a CHECK, an extra NOT NULL column,
  // a trigger that aborts); such a file would lose every change from then on, so it is broken.
  static Problem writeTest(SqlitePreferenceStore& s) {
    sqlite3* db = s.db_;
    auto step = [](sqlite3_stmt* st) {
      int rc = sqlite3_step(st);
      sqlite3_reset(st);
      return rc;
    };
    int rc = step(s.begin_);
    if (rc != SQLITE_DONE) return {classify(rc), "the write test could not begin: " + errorText(db, rc)};
    static const std::string key = "kickroll.write-test";
    const PrefValue values[] = {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                                std::string(), std::string("text \xc3\xa9")};
    Problem problem;
    for (const PrefValue& v : values) {
      bindRow(s.upsert_, key, v);
      rc = step(s.upsert_);
      sqlite3_clear_bindings(s.upsert_);
      if (rc != SQLITE_DONE) {
        // Read before the rollback, which would replace the message.
        int primary = rc & 0xff;
        bool refused = primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH || primary == SQLITE_ERROR;
        problem = {refused ? Problem::kBroken : classify(rc),
                   "the prefs table refuses the store's writes: " + errorText(db, rc)};
        break;
      }
    }
    if (!sqlite3_get_autocommit(db)) step(s.rollback_);
    return problem;
  }

  static Problem load(SqlitePreferenceStore& s, Loaded& loaded) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(s.db_, kSelectAll, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
      return {(rc & 0xff) == SQLITE_ERROR ? Problem::kBroken : classify(rc),
              "reading the prefs table: " + errorText(s.db_, rc)};
    auto ignore = [&](const std::string& key, const std::string& why) {
      if (loaded.ignored++ == 0) loaded.firstIgnored = "key " + quoteKey(key) + ": " + why;
    };
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
        ignore(columnString(stmt, 0), "the key is not text");
        continue;
      }
      std::string key = columnString(stmt, 0);
      int kindType = sqlite3_column_type(stmt, 1);
      sqlite3_int64 kind = sqlite3_column_int64(stmt, 1);
      int valueType = sqlite3_column_type(stmt, 2);
      if (kindType == SQLITE_INTEGER && kind == SqlitePreferenceStore::kKindInt) {
        sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        if (valueType != SQLITE_INTEGER)
          ignore(key, "an integer row whose value is not an integer");
        else if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
          ignore(key, "the integer " + std::to_string(v) + " is outside 32 bits");
        else
          s.cache_[key] = static_cast<int32_t>(v);
      } else if (kindType == SQLITE_INTEGER && kind == SqlitePreferenceStore::kKindString) {
        if (valueType != SQLITE_TEXT)
          ignore(key, "a string row whose value is not text");
        else
          s.cache_[key] = columnString(stmt, 2);
      } else {
        ignore(key, "unknown kind " + oneLine(columnString(stmt, 1), 20));
      }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return {classify(rc), "reading the prefs table: " + errorText(s.db_, rc)};
    return {};
  }
};

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(const std::string& path, DebugLog& log) {
  std::unique_ptr<SqlitePreferenceStore> store;
  try {
    store.reset(new SqlitePreferenceStore(path, log));
    const Sidecars had = Sidecars::of(path);
    SqliteStoreOpener::Loaded loaded;
    Problem p = SqliteStoreOpener::attach(*store, loaded);
    if (!p) {
      if (loaded.ignored)
        log.write("prefs: ignored " + std::to_string(loaded.ignored) + " unreadable row(s) in " + path +
                  " (" + loaded.firstIgnored + "); they read as the fallback until written again");
      return store;
    }
    if (p.kind == Problem::kUnavailable || !isRegularFile(path)) {
      log.write("prefs: cannot use " + path + " (" + p.what +
                "); running with memory only, preferences will not be saved");
      return store;
    }
    std::string aside, moved;
    std::string moveError = moveAside(path, had, aside, moved);
    std::string line = "prefs: " + path + " is not a usable database (" + p.what + "); ";
    if (!moveError.empty()) {
      log.write(line + "could not move it aside (" + moveError +
                "); running with memory only, preferences will not be saved");
      return store;
    }
    line += "moved it" + moved + " to " + aside;
    std::map<std::string, PrefValue> readable = std::move(loaded.readable);
    loaded = {};
    Problem fresh = SqliteStoreOpener::attach(*store, loaded);
    if (fresh)
      line += ", but a fresh store cannot be created there (" + fresh.what +
              "); running with memory only, preferences will not be saved";
    else
      line += " and started a fresh store";
    // The keys the old file still gave are the player's progress: they go on in the fresh store.
    if (!readable.empty()) {
      for (auto& [key, value] : readable) {
        store->cache_[key] = value;
        store->changed(key);
      }
      store->commit();
      line += " with the " + std::to_string(readable.size()) + " key(s) it could read";
    }
    log.write(line);
    return store;
  } catch (...) {
    // Out of memory while opening: keep whatever store exists, with memory only.
    if (store) {
      store->closeDb();
      store->cache_.clear();
    }
    return store;
  }
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  if (!db_) return;
  try {
    sqlite3_busy_timeout(db_, kOpenBusyMs);  // quitting may wait a little for a lock
    checkpoint(false);  // commits first; closing the last connection then removes the log
  } catch (...) {
    // Out of memory while logging a failure: the file stays as the last commit left it.
  }
  closeDb();
}

void SqlitePreferenceStore::closeDb() {
  for (sqlite3_stmt** st : {&begin_, &upsert_, &end_, &rollback_, &prime_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  dirty_.clear();
}

void SqlitePreferenceStore::commit() {
  if (!db_ || dirty_.empty()) return;
  auto run = [](sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc;
  };
  std::string error;  // the first failure, read at once: a rollback replaces the message
  std::set<std::string> refused;
  int rc = run(begin_);
  if (rc != SQLITE_DONE) error = errorText(db_, rc);
  if (rc == SQLITE_DONE) {
    unfolded_ = true;
    for (const std::string& key : dirty_) {
      bindRow(upsert_, key, cache_.at(key));
      rc = run(upsert_);
      sqlite3_clear_bindings(upsert_);
      if (rc == SQLITE_DONE) continue;
      if (error.empty()) error = "key " + quoteKey(key) + ": " + errorText(db_, rc);
      // A refused row (a constraint, a trigger) fails alone and the transaction goes on; an error
      // that ended the transaction (disk full, I/O) fails the whole commit.
      if (sqlite3_get_autocommit(db_)) break;
      refused.insert(key);
      rc = SQLITE_DONE;
    }
    if (rc == SQLITE_DONE) {
      rc = run(end_);
      if (rc != SQLITE_DONE) error = errorText(db_, rc);
    }
    if (rc != SQLITE_DONE && !sqlite3_get_autocommit(db_)) run(rollback_);
  }
  if (rc == SQLITE_DONE) {
    size_t saved = dirty_.size() - refused.size();
    dirty_.swap(refused);  // refused rows stay pending and are retried at the next commit
    if (dirty_.empty()) {
      if (commitFailing_) log_.write("prefs: commits to " + path_ + " work again");
      commitFailing_ = false;
      return;
    }
    if (!commitFailing_)
      log_.write("prefs: " + path_ + " refused " + std::to_string(dirty_.size()) + " change(s) (" + error +
                 "); they stay in memory and are retried, the other " + std::to_string(saved) +
                 " were saved");
    commitFailing_ = true;
    return;
  }
  if (!commitFailing_)
    log_.write("prefs: commit to " + path_ + " failed (" + error + "); keeping " +
               std::to_string(dirty_.size()) + " unsaved change(s) in memory, retrying at the next commit");
  commitFailing_ = true;
}

void SqlitePreferenceStore::checkpoint() {
  checkpoint(true);
}

void SqlitePreferenceStore::checkpoint(bool prime) {
  if (!db_) return;
  commit();
  // Nothing committed since the last checkpoint: the log holds no more than its priming
  // transaction, and folding that in would cost fsyncs for nothing (at a scene change, a pause).
  // The last checkpoint, when the store closes, always runs.
  if (prime && !unfolded_) return;
  // TRUNCATE also empties the log file; if a reader holds it, SQLite does what it can (as PASSIVE)
  // and answers SQLITE_BUSY, which is fine: the next checkpoint finishes the job.
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
    log_.write("prefs: checkpoint of " + path_ + " failed (" + errorText(db_, rc) + ")");
  if (rc == SQLITE_OK) unfolded_ = false;
  if (prime && rc == SQLITE_OK) primeLog();
}

// The first transaction written to an empty log writes the log's header and, with synchronous=NORMAL,
// fsyncs it. Writing a tiny transaction here (a checkpoint, or open) takes that fsync off the frame
// path, so that a commit never waits for the disk.
void SqlitePreferenceStore::primeLog() {
  sqlite3_step(prime_);
  sqlite3_reset(prime_);
}

}  // namespace kr

#include "platform/prefs/sqlite_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
// A damaged save larger than this is not copied into memory to be read (ours are a few kilobytes).
constexpr size_t kMaxSalvageBytes = size_t(64) << 20;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM prefs";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Why a file could not be used: Broken files are moved aside, Unavailable ones are left alone,
// Unwritable ones are read and tried again later, Newer ones are read and never written.
struct Problem {
  enum Kind { kNone, kBroken, kUnavailable, kUnwritable, kNewer } kind = kNone;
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
    err = save_files::renameNoReplace(path, aside);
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
    err = save_files::renameNoReplace(path + suffix, aside + suffix);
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

// What a write error means for the player: a full disk or a file that refuses writes is read and
// tried again later; anything else is a file the store cannot use.
Problem writeProblem(sqlite3* db, int rc, const std::string& what) {
  const int primary = rc & 0xff;
  const int err = sqlite3_system_errno(db);
  if (primary == SQLITE_FULL || err == ENOSPC || err == EDQUOT)
    return {Problem::kUnwritable, "the disk is full"};
  if (primary == SQLITE_READONLY || primary == SQLITE_PERM || err == EROFS || err == EACCES || err == EPERM)
    return {Problem::kUnwritable, "the save is read-only"};
  if (primary == SQLITE_IOERR)
    return {Problem::kUnwritable, "the save cannot be written (" + what + ": " + errorText(db, rc) + ")"};
  return {classify(rc), what + ": " + errorText(db, rc)};
}

// The player's words for a problem's reason: "the disk is full", "the save is read-only".
std::string playerReason(const Problem& p) {
  return p.what.rfind("the save cannot be written", 0) == 0 ? "the save cannot be written" : p.what;
}

// True when the file or its folder refuses writes (a read-only mount, an immutable file, no permission).
bool refusesWrites(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  auto refused = [](const std::string& p) {
    return ::access(p.c_str(), W_OK) != 0 && (errno == EROFS || errno == EACCES || errno == EPERM);
  };
  return refused(path) || refused(folder);
}

// A path as the path of a file: URI (percent-encoded where the URI syntax would read it otherwise).
std::string uriPath(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Every rollback journal SQLite writes starts with these bytes (or with zeros, once committed).
constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

// True when `<path>-journal` exists and is not one SQLite wrote (a folder, a FIFO, other bytes).
bool strayJournal(const std::string& journal) {
  struct stat st;
  if (::lstat(journal.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) return true;
  if (st.st_size == 0) return false;
  const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;  // unreadable: SQLite will say so itself
  unsigned char head[8] = {};
  const ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  if (n < 8) return n > 0 && std::any_of(head, head + n, [](unsigned char c) { return c != 0; });
  return std::memcmp(head, kJournalMagic, 8) != 0 &&
         std::any_of(head, head + 8, [](unsigned char c) { return c != 0; });
}

// Removes all but the newest `keep` sets of `<path>.broken-*` files (a set: the file and its
// -wal, -shm and -journal). Their names sort by the time in them.
void pruneAsides(const std::string& path, int keep) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".broken-";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  struct Set {
    std::vector<std::string> files;
    struct timespec moved {};  // when its newest file was renamed there (the inode's change time)
  };
  std::map<std::string, Set> sets;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name.rfind(prefix, 0) != 0) continue;
    std::string set = name;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      const std::string sfx = suffix;
      if (set.size() > sfx.size() && set.compare(set.size() - sfx.size(), sfx.size(), sfx) == 0) {
        set.resize(set.size() - sfx.size());
        break;
      }
    }
    Set& entry = sets[set];
    entry.files.push_back(name);
    struct stat st;
    if (::lstat((folder + "/" + name).c_str(), &st) == 0 &&
        (st.st_ctim.tv_sec > entry.moved.tv_sec ||
         (st.st_ctim.tv_sec == entry.moved.tv_sec && st.st_ctim.tv_nsec > entry.moved.tv_nsec)))
      entry.moved = st.st_ctim;
  }
  ::closedir(dir);
  // Oldest first, by when each set was moved aside (a name freed by an earlier prune is used again).
  std::vector<const Set*> order;
  for (const auto& [name, entry] : sets) order.push_back(&entry);
  std::stable_sort(order.begin(), order.end(), [](const Set* a, const Set* b) {
    return a->moved.tv_sec != b->moved.tv_sec ? a->moved.tv_sec < b->moved.tv_sec
                                              : a->moved.tv_nsec < b->moved.tv_nsec;
  });
  for (size_t i = 0; i + keep < order.size(); ++i)
    for (const std::string& name : order[i]->files) std::remove((folder + "/" + name).c_str());
}

}  // namespace

// The open path, kept out of the class's header.
struct SqliteStoreOpener {
  struct Loaded {
    size_t ignored = 0;
    std::string firstIgnored;                   // "key "x": why"
    std::map<std::string, PrefValue> readable;  // what a file that failed later still gave
  };

  // Opens s.path_, loads it into the cache and makes it ready for commits. On a problem, s is left
  // with memory only; an Unwritable or Newer file's keys are in the cache all the same.
  static Problem attach(SqlitePreferenceStore& s, Loaded& loaded) {
    if (pathExists(s.path_))
      if (Problem p = probe(s.path_)) {
        if (p.kind == Problem::kNewer || p.kind == Problem::kUnwritable) readOnly(s.path_, s.cache_, loaded);
        return p;
      }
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
      Problem p = writeProblem(db, rc, "opening");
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
      // A file that can be read keeps its keys in play; a broken one hands them to the fresh store.
      if (p.kind != Problem::kUnwritable && p.kind != Problem::kNewer) {
        loaded.readable.swap(s.cache_);
        s.cache_.clear();
      }
      return p;
    }
    s.primeLog();
    if (fresh) {
      int rc = runSql(db, "PRAGMA synchronous=NORMAL");
      if (rc != SQLITE_OK) {
        Problem failed = writeProblem(db, rc, "synchronous=NORMAL");
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        s.closeDb();
        if (failed.kind != Problem::kUnwritable) s.cache_.clear();
        return failed;
      }
    }
    sqlite3_busy_timeout(db, 0);
    return {};
  }

  // Looks at an existing file without changing what it holds: read-write, so that a hot journal
  // left by a killed writer is rolled back first (a read-only look could not, and would fail for
  // ever), and without the checkpoint SQLite runs when a connection closes (which would fold a -wal
  // into a broken file, then delete the -wal and -shm). SQLite opens any file; the first statement
  // is where garbage shows.
  static Problem probe(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
      Problem p{Problem::kUnavailable, errorText(db, rc)};
      sqlite3_close_v2(db);
      return p;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenBusyMs);
    Problem p = check(db);
    // A file that can only be read (a read-only file or folder, an immutable file, a full disk that
    // has no room for the -shm) is read all the same, and tried again later.
    const int err = sqlite3_system_errno(db);
    if (p.kind == Problem::kUnavailable || p.what.find("readonly") != std::string::npos) {
      if (err == ENOSPC || err == EDQUOT)
        p = {Problem::kUnwritable, "the disk is full"};
      else if (err == EROFS || err == EACCES || err == EPERM ||
               p.what.find("readonly") != std::string::npos || refusesWrites(path))
        p = {Problem::kUnwritable, "the save is read-only"};
      else
        p = {Problem::kUnwritable, "the save cannot be written (" + p.what + ")"};
    }
    if (!p) p = version(db);
    sqlite3_close_v2(db);
    return p;
  }

  // The save's format version: a newer one is left as it is.
  static Problem version(sqlite3* db) {
    std::string v;
    int rc = runSql(db, "PRAGMA user_version", &v);
    if (rc != SQLITE_OK) return {classify(rc), errorText(db, rc)};
    long long n = std::atoll(v.c_str());
    if (n > SqlitePreferenceStore::kFormatVersion)
      return {Problem::kNewer, "it is of save format " + std::to_string(n) + ", newer than this game's " +
                                   std::to_string(SqlitePreferenceStore::kFormatVersion)};
    return {};
  }

  // Reads a file's keys without writing to it (a save in use by another copy, one of a newer format,
  // one that cannot be written).
  static void readOnly(const std::string& path, std::map<std::string, PrefValue>& into, Loaded& loaded) {
    // A save in WAL mode needs a -shm to be read; where none can be made (a read-only folder, a full
    // disk) and no -wal holds frames, the file alone is the whole save: read it as immutable.
    struct stat st;
    const bool noLog = ::stat((path + "-wal").c_str(), &st) != 0 || st.st_size == 0;
    for (bool immutable : {false, true}) {
      if (immutable && !noLog) break;
      std::map<std::string, PrefValue> read;
      Loaded counted;
      sqlite3* db = nullptr;
      const std::string name = immutable ? "file:" + uriPath(path) + "?immutable=1" : path;
      int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
      if (rc == SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kOpenBusyMs);
        rc = load(db, read, counted) ? SQLITE_ERROR : SQLITE_OK;
      }
      sqlite3_close_v2(db);
      if (rc == SQLITE_OK) {
        into = std::move(read);
        loaded.ignored = counted.ignored;
        loaded.firstIgnored = counted.firstIgnored;
        return;
      }
    }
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
    if (Problem p = check(db)) return p;  // again, on this connection: the file may have changed
    if (Problem p = version(db)) return p;
    // The player's keys first: a file that cannot be written below is still played with.
    std::string hasTable;
    int rc = runSql(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", &hasTable);
    if (rc != SQLITE_OK) return {classify(rc), errorText(db, rc)};
    if (hasTable != "0")
      if (Problem p = load(db, s.cache_, loaded)) return p;
    if (sqlite3_db_readonly(db, "main") == 1) return {Problem::kUnwritable, "the save is read-only"};

    if (fresh) {  // until attach() is done; see there
      rc = runSql(db, "PRAGMA synchronous=OFF");
      if (rc != SQLITE_OK) return writeProblem(db, rc, "synchronous=OFF");
    }
    // Small pages for a new file (an existing one keeps its own): a commit appends whole pages to the
    // log, so 1 KiB pages make the log grow 4x slower between checkpoints and checkpoints 3x faster.
    rc = runSql(db, "PRAGMA page_size=1024");
    if (rc != SQLITE_OK) return writeProblem(db, rc, "page_size");
    std::string mode;
    rc = runSql(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return writeProblem(db, rc, "journal_mode=WAL");
    if (mode != "wal")
      return {Problem::kUnavailable, "the file refused WAL mode (journal_mode=" + mode + ")"};
    if (!fresh) {
      rc = runSql(db, "PRAGMA synchronous=NORMAL");
      if (rc != SQLITE_OK) return writeProblem(db, rc, "synchronous=NORMAL");
    }
    sqlite3_wal_autocheckpoint(db, 0);

    // From here on an SQLITE_ERROR means the file holds a `prefs` that is not ours.
    auto schema = [&](int code, const char* what) -> Problem {
      if ((code & 0xff) == SQLITE_ERROR)
        return {Problem::kBroken, std::string(what) + ": " + errorText(db, code)};
      return writeProblem(db, code, what);
    };
    rc = runSql(db, kCreateTable);
    if (rc != SQLITE_OK) return schema(rc, "creating the prefs table");
    static const std::string prime =
        "PRAGMA user_version = " + std::to_string(SqlitePreferenceStore::kFormatVersion);
    struct {
      const char* sql;
      sqlite3_stmt** stmt;
    } statements[] = {{"BEGIN IMMEDIATE", &s.begin_},
                      {kUpsert, &s.upsert_},
                      {"COMMIT", &s.end_},
                      {"ROLLBACK", &s.rollback_},
                      {prime.c_str(), &s.prime_}};
    for (auto& st : statements) {
      rc = sqlite3_prepare_v3(db, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.stmt, nullptr);
      if (rc != SQLITE_OK) return schema(rc, "preparing the prefs statements");
    }
    return writeTest(s);
  }

  // Proves that the table takes every kind of value the game writes, by insert and by update, then
  // rolls the test back. A schema can refuse them (STRICT types, a CHECK, an extra NOT NULL column,
  // a trigger that aborts); such a file would lose every change from then on, so it is broken. A
  // full disk or a file that refuses writes fails here too: that file is read and tried again later.
  static Problem writeTest(SqlitePreferenceStore& s) {
    sqlite3* db = s.db_;
    auto step = [](sqlite3_stmt* st) {
      int rc = sqlite3_step(st);
      sqlite3_reset(st);
      return rc;
    };
    int rc = step(s.begin_);
    if (rc != SQLITE_DONE) return writeProblem(db, rc, "the write test could not begin");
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
        problem = refused ? Problem{Problem::kBroken,
                                    "the prefs table refuses the store's writes: " + errorText(db, rc)}
                          : writeProblem(db, rc, "the write test");
        break;
      }
    }
    if (!sqlite3_get_autocommit(db)) step(s.rollback_);
    return problem;
  }

  // One row of `SELECT key, kind, value` (from column `at`) into `into`, if the game could have
  // written it; otherwise counted as ignored.
  static void readRow(sqlite3_stmt* stmt, int at, std::map<std::string, PrefValue>& into, Loaded& loaded) {
    auto ignore = [&](const std::string& key, const std::string& why) {
      if (loaded.ignored++ == 0) loaded.firstIgnored = "key " + quoteKey(key) + ": " + why;
    };
    if (sqlite3_column_type(stmt, at) != SQLITE_TEXT) {
      ignore(columnString(stmt, at), "the key is not text");
      return;
    }
    std::string key = columnString(stmt, at);
    int kindType = sqlite3_column_type(stmt, at + 1);
    sqlite3_int64 kind = sqlite3_column_int64(stmt, at + 1);
    int valueType = sqlite3_column_type(stmt, at + 2);
    if (kindType == SQLITE_INTEGER && kind == SqlitePreferenceStore::kKindInt) {
      sqlite3_int64 v = sqlite3_column_int64(stmt, at + 2);
      if (valueType != SQLITE_INTEGER)
        ignore(key, "an integer row whose value is not an integer");
      else if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        ignore(key, "the integer " + std::to_string(v) + " is outside 32 bits");
      else
        into[key] = static_cast<int32_t>(v);
    } else if (kindType == SQLITE_INTEGER && kind == SqlitePreferenceStore::kKindString) {
      if (valueType != SQLITE_TEXT)
        ignore(key, "a string row whose value is not text");
      else
        into[key] = columnString(stmt, at + 2);
    } else {
      ignore(key, "unknown kind " + oneLine(columnString(stmt, at + 1), 20));
    }
  }

  static Problem load(sqlite3* db, std::map<std::string, PrefValue>& into, Loaded& loaded) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
      return {(rc & 0xff) == SQLITE_ERROR ? Problem::kBroken : classify(rc),
              "reading the prefs table: " + errorText(db, rc)};
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) readRow(stmt, 0, into, loaded);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return {classify(rc), "reading the prefs table: " + errorText(db, rc)};
    return {};
  }

  // A read-only connection to a damaged file. A file cut inside a page would give that page's rows
  // with zeros where the cut took their bytes: a value silently wrong. So a file that does not end
  // on a page boundary is read from a copy in memory of its whole pages only (without its -wal,
  // which was written after them); the cut page then fails as a whole.
  static sqlite3* openWholePages(const std::string& path) {
    sqlite3* db = nullptr;
    std::string bytes;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return nullptr;
    const size_t size = static_cast<size_t>(st.st_size);
    size_t pageSize = 0;
    if (size >= 100 && size <= kMaxSalvageBytes) {
      std::FILE* f = std::fopen(path.c_str(), "rb");
      if (f) {
        bytes.resize(size);
        bytes.resize(std::fread(bytes.data(), 1, size, f));
        std::fclose(f);
      }
      if (bytes.size() >= 100) {
        pageSize = (size_t(uint8_t(bytes[16])) << 8) | uint8_t(bytes[17]);
        if (pageSize == 1) pageSize = 65536;
      }
    }
    const bool cut = pageSize >= 512 && (pageSize & (pageSize - 1)) == 0 && bytes.size() % pageSize != 0;
    if (!cut) {
      if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
      }
      return db;
    }
    const size_t whole = bytes.size() / pageSize * pageSize;
    bytes[18] = bytes[19] = 1;  // the copy has no log: as a file in rollback mode
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(whole ? whole : 1));
    if (!image || sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_free(image);
      sqlite3_close_v2(db);
      return nullptr;
    }
    std::memcpy(image, bytes.data(), whole);
    if (sqlite3_deserialize(db, "main", image, sqlite3_int64(whole), sqlite3_int64(whole),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
      sqlite3_close_v2(db);
      return nullptr;
    }
    return db;
  }

  // Every row of a damaged file that can still be read. A scan in rowid order stops at the first
  // damaged page; from there single rows are looked up one by one (each lookup reads only the pages
  // on its own path, so one bad leaf costs only its own rows) until one reads again and the scan
  // goes on from it; a last scan runs from the top down to meet the first.
  static std::map<std::string, PrefValue> salvage(const std::string& path) {
    std::map<std::string, PrefValue> kept;
    Loaded ignored;
    sqlite3* db = openWholePages(path);
    if (!db) return kept;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kOpenBusyMs);
    // A file shorter than its header says is refused whole unless the schema is "writable"; on a
    // read-only connection that only lets the pages that are there be read.
    runSql(db, "PRAGMA writable_schema=ON");
    sqlite3_stmt *up = nullptr, *one = nullptr, *down = nullptr;
    const bool ready =
        sqlite3_prepare_v2(db, "SELECT rowid, key, kind, value FROM prefs WHERE rowid > ?1 ORDER BY rowid",
                           -1, &up, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT rowid, key, kind, value FROM prefs WHERE rowid = ?1", -1, &one,
                           nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "SELECT rowid, key, kind, value FROM prefs WHERE rowid < ?1 ORDER BY rowid DESC",
                           -1, &down, nullptr) == SQLITE_OK;
    constexpr sqlite3_int64 kLookAhead = 4096;  // single lookups past a damaged page before giving up
    sqlite3_int64 last = std::numeric_limits<sqlite3_int64>::min();
    bool complete = false;
    while (ready) {
      sqlite3_reset(up);
      sqlite3_bind_int64(up, 1, last);
      int rc;
      while ((rc = sqlite3_step(up)) == SQLITE_ROW) {
        last = sqlite3_column_int64(up, 0);
        readRow(up, 1, kept, ignored);
      }
      if (rc == SQLITE_DONE) {
        complete = true;
        break;
      }
      bool found = false;
      const sqlite3_int64 from = last == std::numeric_limits<sqlite3_int64>::min() ? 0 : last;
      for (sqlite3_int64 r = from + 1; r <= from + kLookAhead && !found; ++r) {
        sqlite3_reset(one);
        sqlite3_bind_int64(one, 1, r);
        if (sqlite3_step(one) == SQLITE_ROW) {
          readRow(one, 1, kept, ignored);
          last = r;
          found = true;
        }
      }
      if (!found) break;
    }
    if (ready && !complete) {
      sqlite3_bind_int64(down, 1, std::numeric_limits<sqlite3_int64>::max());
      while (sqlite3_step(down) == SQLITE_ROW && sqlite3_column_int64(down, 0) > last)
        readRow(down, 1, kept, ignored);
    }
    for (sqlite3_stmt* st : {up, one, down}) sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return kept;
  }
};

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(const std::string& path, DebugLog& log) {
  std::unique_ptr<SqlitePreferenceStore> store;
  try {
    store.reset(new SqlitePreferenceStore(path, log));
    const std::string memoryOnly = "; running with memory only, preferences will not be saved";
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !isRegularFile(path)) {
      log.write("prefs: cannot use " + path + " (it is not a regular file)" + memoryOnly);
      store->setTrouble(Trouble::kNoFile, "the save is not a file");
      return store;
    }
    std::string lockWhy;
    store->lock_ = save_files::SaveLock::take(path, lockWhy);
    SqliteStoreOpener::Loaded loaded;
    if (store->lock_.state() == save_files::SaveLock::State::kInUse) {
      if (pathExists(path)) SqliteStoreOpener::readOnly(path, store->cache_, loaded);
      log.write("prefs: " + path +
                " is in use by another copy of Kickroll; this copy plays without saving (" +
                std::to_string(store->cache_.size()) + " key(s) read)");
      store->setTrouble(Trouble::kInUse);
      return store;
    }
    // A -journal that is not SQLite's would stop every open; it moves aside, the save stays.
    std::string journalLine;
    if (strayJournal(path + "-journal")) {
      std::string aside = path + ".broken-" + timestamp();
      int err = EEXIST;
      for (int n = 2; err == EEXIST && n < 1000; ++n) {
        err = save_files::renameNoReplace(path + "-journal", aside + "-journal");
        if (err == EEXIST) aside = path + ".broken-" + timestamp() + "-" + std::to_string(n);
      }
      log.write("prefs: a -journal beside " + path + " is not SQLite's; " +
                (err == 0 ? "moved it to " + aside + "-journal"
                          : std::string("could not move it aside: ") + std::strerror(err)));
      pruneAsides(path, kKeptAsides);
    }
    const Sidecars had = Sidecars::of(path);
    Problem p = SqliteStoreOpener::attach(*store, loaded);
    store->mergeJournal();
    if (!p) {
      if (loaded.ignored)
        log.write("prefs: ignored " + std::to_string(loaded.ignored) + " unreadable row(s) in " + path +
                  " (" + loaded.firstIgnored + "); they read as the fallback until written again");
      return store;
    }
    if (p.kind == Problem::kNewer) {
      log.write("prefs: " + path + " is left untouched: " + p.what + "; playing without saving (" +
                std::to_string(store->cache_.size()) + " key(s) read)");
      store->setTrouble(Trouble::kNewer);
      return store;
    }
    if (p.kind == Problem::kUnwritable) {
      log.write("prefs: " + path + " cannot be written (" + p.what + "); read " +
                std::to_string(store->cache_.size()) +
                " key(s) and playing on; saving is tried again at each checkpoint");
      store->retryWrites_ = true;
      store->setTrouble(Trouble::kCannotWrite, playerReason(p));
      return store;
    }
    if (p.kind == Problem::kUnavailable || !isRegularFile(path)) {
      log.write("prefs: cannot use " + path + " (" + p.what + ")" + memoryOnly);
      store->setTrouble(Trouble::kNoFile, "the save cannot be used");
      return store;
    }
    // Broken: every row that still reads goes on in the fresh store.
    std::map<std::string, PrefValue> readable = std::move(loaded.readable);
    for (auto& [key, value] : SqliteStoreOpener::salvage(path)) readable.emplace(key, value);
    std::string aside, moved;
    std::string moveError = moveAside(path, had, aside, moved);
    std::string line = "prefs: " + path + " is not a usable database (" + p.what + "); ";
    if (!moveError.empty()) {
      log.write(line + "could not move it aside (" + moveError + ")" + memoryOnly);
      store->cache_ = std::move(readable);
      store->setTrouble(Trouble::kNoFile, "the save cannot be used");
      return store;
    }
    pruneAsides(path, kKeptAsides);
    line += "moved it" + moved + " to " + aside;
    loaded = {};
    Problem fresh = SqliteStoreOpener::attach(*store, loaded);
    if (fresh) {
      line += ", but a fresh store cannot be created there (" + fresh.what + ")" + memoryOnly;
      store->setTrouble(Trouble::kNoFile, "the save cannot be used");
    } else {
      line += " and started a fresh store";
    }
    // The keys the old file still gave are the player's progress: they go on in the fresh store.
    if (!readable.empty()) {
      for (auto& [key, value] : readable) {
        store->cache_[key] = value;
        store->changed(key);
      }
      store->commit();
    }
    line += " with the " + std::to_string(readable.size()) + " key(s) it could read";
    log.write(line);
    return store;
  } catch (...) {
    // Out of memory while opening: keep whatever store exists, with memory only.
    if (store) {
      store->closeDb();
      store->dirty_.clear();
      store->retryWrites_ = false;
      store->cache_.clear();
    }
    return store;
  }
}

// Changes the page's journal holds that its file may not have had flushed yet: newer than the file.
void SqlitePreferenceStore::mergeJournal() {
  if (!save_files::journaling()) return;
  size_t merged = 0;
  for (auto& [key, value] : save_files::journalPending()) {
    auto it = cache_.find(key);
    if (it != cache_.end() && it->second == value) continue;
    cache_[key] = value;
    changed(key);
    ++merged;
  }
  if (merged == 0) return;
  log_.write("prefs: " + std::to_string(merged) + " change(s) from the page's journal that " + path_ +
             " did not hold yet");
  commit();
}

void SqlitePreferenceStore::setTrouble(Trouble t, std::string reason) {
  trouble_ = t;
  troubleReason_ = std::move(reason);
}

std::string SqlitePreferenceStore::notice() const {
  switch (trouble_) {
    case Trouble::kNone:
      return {};
    case Trouble::kInUse:
      return "This save is in use by another copy of Kickroll. Progress made here will not be saved.";
    case Trouble::kNewer:
      return "This save is from a newer version of Kickroll. It is left untouched, and progress made here "
             "will "
             "not be saved.";
    case Trouble::kCannotWrite:
    case Trouble::kNoFile:
      return "Progress cannot be saved: " + troubleReason_ + ".";
  }
  return {};
}

// A file that was read but could not be written: tried again at each checkpoint (scene changes,
// pause), never on the frame path. What the player did meanwhile is all in dirty_.
void SqlitePreferenceStore::resumeWrites() {
  std::map<std::string, PrefValue> kept = std::move(cache_);
  std::set<std::string> pending = std::move(dirty_);
  cache_.clear();
  SqliteStoreOpener::Loaded scratch;
  Problem p = SqliteStoreOpener::attach(*this, scratch);
  // This copy holds the save's lock: the file holds nothing newer than what was read at open.
  cache_ = std::move(kept);
  dirty_ = std::move(pending);
  if (p) {
    if (p.kind != Problem::kUnwritable) {
      retryWrites_ = false;
      dirty_.clear();
    }
    return;
  }
  retryWrites_ = false;
  setTrouble(Trouble::kNone);
  log_.write("prefs: " + path_ + " can be written again; saving resumes with " +
             std::to_string(dirty_.size()) + " change(s)");
  commit();
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  try {
    if (!db_ && retryWrites_) resumeWrites();  // a last try: the disk may have room by now
  } catch (...) {
  }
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
    if (save_files::journaling() && saved > 0) {
      for (const std::string& key : dirty_)
        if (!refused.count(key)) save_files::journalPut(key, cache_.at(key));
      save_files::journalEnd();
    }
    dirty_.swap(refused);  // refused rows stay pending and are retried at the next commit
    if (dirty_.empty()) {
      if (commitFailing_) log_.write("prefs: commits to " + path_ + " work again");
      commitFailing_ = false;
      if (trouble_ == Trouble::kCannotWrite) setTrouble(Trouble::kNone);
      return;
    }
    if (!commitFailing_)
      log_.write("prefs: " + path_ + " refused " + std::to_string(dirty_.size()) + " change(s) (" + error +
                 "); they stay in memory and are retried, the other " + std::to_string(saved) +
                 " were saved");
    commitFailing_ = true;
    return;
  }
  // A full disk or a file gone read-only is the player's to know; a busy lock is only retried.
  if (Problem w = writeProblem(db_, rc, "commit");
      w.kind == Problem::kUnwritable && (rc & 0xff) != SQLITE_BUSY)
    setTrouble(Trouble::kCannotWrite, playerReason(w));
  if (!commitFailing_)
    log_.write("prefs: commit to " + path_ + " failed (" + error + "); keeping " +
               std::to_string(dirty_.size()) + " unsaved change(s) in memory, retrying at the next commit");
  commitFailing_ = true;
}

void SqlitePreferenceStore::checkpoint() {
  checkpoint(true);
}

void SqlitePreferenceStore::checkpoint(bool prime) {
  if (!db_) {
    if (retryWrites_) resumeWrites();
    return;
  }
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

// The preference stores: the contract both share (a typed test), then what only the SQLite file does:
// reopening, one transaction per commit, nothing uncommitted on disk, surviving SIGKILL, moving
// garbage aside, memory-only fallback, and distrust of rows the game never wrote.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/sqlite_store.h"
#include "tests/temp_folder.h"

namespace kr {
namespace {

namespace fs = std::filesystem;

// A file that is missing or can't be opened reads as an empty string, not an error, so
// `walCommits` counts 0 for an absent log. Binary mode matters because databases and logs are
// compared byte for byte.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever was there. The stream flushes and closes when the function returns, so a store
// opened on the next line sees all the bytes.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Asks about the directory entry itself: `lstat` doesn't follow links, so even a link that points
// nowhere counts as existing.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Gives -1 for a missing file and 0 for an empty one. A test for `> 0` is false for both, while an
// equality check between two moments also notices a file that appeared or vanished.
int64_t fileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// Sorted because a directory iterator promises no order and the tests compare the result with
// literal lists.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Takes the length from SQLite rather than from a terminator, so bytes after an embedded NUL
// survive. SQLite gives a null pointer for NULL and for a zero-length blob; both come back as an
// empty string.
std::string blobString(sqlite3_stmt* st, int col) {
  const char* p = static_cast<const char*>(sqlite3_column_blob(st, col));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// A second, independent SQLite connection: what another process would see on disk.
class RawDb {
 public:
  // Creates the file when it is absent, which the tests use to plant tables before the store first
  // opens. Even a failed open normally leaves a handle, so the error text can be read from it and
  // the destructor still has to close it.
  explicit RawDb(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      ADD_FAILURE() << "raw open failed: " << sqlite3_errmsg(db_);
  }
  ~RawDb() { sqlite3_close_v2(db_); }
  // Runs all the statements in `sql` and stops at the first that fails, returning its code.
  // Callers that care compare it with SQLITE_OK.
  int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
  // key -> "i:<n>" / "s:<text>" / "?" for every row of prefs, read with a fresh read transaction.
  std::map<std::string, std::string> rows() {
    std::map<std::string, std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "raw select failed: " << sqlite3_errmsg(db_);
      return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string key = blobString(st, 0);
      int kind = sqlite3_column_int(st, 1);
      // Read as 64 bits, so a number outside the 32-bit range would show up whole in the result
      // instead of being cut down to something plausible.
      if (kind == SqlitePreferenceStore::kKindInt)
        out[key] = "i:" + std::to_string(sqlite3_column_int64(st, 2));
      else if (kind == SqlitePreferenceStore::kKindString)
        out[key] = "s:" + blobString(st, 2);
      else
        out[key] = "?";
    }
    sqlite3_finalize(st);
    return out;
  }
  sqlite3* get() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// Counts the committed transactions in a WAL file by reading its frames: a frame whose "database
// size after commit" field is non-zero ends a transaction. Frames from before a log reset (other
// salts) are not counted.
int walCommits(const std::string& walPath) {
  std::string w = readFile(walPath);
  // The log header and frame headers are big-endian. Each byte passes through `uint8_t` first
  // because `char` may be signed: 0xff would otherwise widen to 0xffffffff and spoil the other
  // three bytes.
  auto be32 = [&](size_t off) {
    return (uint32_t(uint8_t(w[off])) << 24) | (uint32_t(uint8_t(w[off + 1])) << 16) |
           (uint32_t(uint8_t(w[off + 2])) << 8) | uint32_t(uint8_t(w[off + 3]));
  };
  // The log header takes 32 bytes. A missing, empty or shorter file has no frames, and reading the
  // fields below would run past its end.
  if (w.size() < 32) return 0;
  uint32_t pageSize = be32(8), salt1 = be32(16), salt2 = be32(20);
  int commits = 0;
  // A frame is a 24-byte header and one page. With 1024-byte pages that is 1048 bytes, so frames
  // start at 32, 1080, 2128 and so on. A last frame that is only partly there fails the bound and
  // is not counted.
  for (size_t off = 32; off + 24 + pageSize <= w.size(); off += 24 + pageSize) {
    // After a reset the log is written again from its start, so current frames come first and the
    // first one with other salts ends them. Hence a break, not a skip.
    if (be32(off + 8) != salt1 || be32(off + 12) != salt2) break;
    if (be32(off + 4) != 0) ++commits;
  }
  return commits;
}

// A VFS that forwards to the default one and counts fsyncs (xSync), installed as the default for
// as long as it lives: the evidence that commits on the frame path never wait for the disk.
class SyncCountingVfs {
 public:
  // Copies the default VFS and changes its name, file size and open; everything else still goes
  // straight to the real functions. A connection picks its VFS when it opens, so this object must
  // exist before the store under test is opened, and must outlive it.
  SyncCountingVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "kickroll-sync-counting";
    // SQLite allocates this many bytes for each file it opens. The room covers our `File` and,
    // directly behind it, the real VFS's own file object.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = &open;
    // The leading 3 is the version of the method table: it tells SQLite that the shared-memory
    // entries, which WAL mode needs, and the last two, `fetch` and `unfetch`, are filled in.
    io_ = {3,        &close,      &read,      &write,       &truncate,   &sync,        &fileSize,
           &lock,    &unlock,     &checkLock, &fileControl, &sectorSize, &deviceChars, &shmMap,
           &shmLock, &shmBarrier, &shmUnmap,  &fetch,       &unfetch};
    // The counter is static and would otherwise carry over from an earlier instance.
    syncs_ = 0;
    sqlite3_vfs_register(&vfs_, 1);
  }
  // Takes the counting VFS out first, then registers the real one again as the default, so stores
  // opened by later tests are not counted.
  ~SyncCountingVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  static int syncs() { return syncs_; }

 private:
  // `base` has to stay the first member: SQLite knows the object only as a `sqlite3_file*`, and
  // `r` casts that pointer back to a `File*`.
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_file* r(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // `file + 1` is the first byte after our part, the start of the extra `szOsFile` bytes
    // reserved in the constructor.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    int rc = real_->xOpen(real_, name, file->real, flags, outFlags);
    // SQLite closes a file after a failed open only if its `pMethods` is set. Copying the real
    // file's null keeps `close` from being called on a file that has no methods to forward to.
    file->base.pMethods = file->real->pMethods ? &io_ : nullptr;
    return rc;
  }
  static int close(sqlite3_file* f) { return r(f)->pMethods->xClose(r(f)); }
  static int read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return r(f)->pMethods->xRead(r(f), b, n, o);
  }
  static int write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    return r(f)->pMethods->xWrite(r(f), b, n, o);
  }
  static int truncate(sqlite3_file* f, sqlite3_int64 n) { return r(f)->pMethods->xTruncate(r(f), n); }
  // Counts the call before forwarding it, for whichever file it concerns and whether or not it
  // succeeds. The tests compare counts taken before and after a step, so only the difference
  // matters.
  static int sync(sqlite3_file* f, int flags) {
    ++syncs_;
    return r(f)->pMethods->xSync(r(f), flags);
  }
  static int fileSize(sqlite3_file* f, sqlite3_int64* n) { return r(f)->pMethods->xFileSize(r(f), n); }
  static int lock(sqlite3_file* f, int l) { return r(f)->pMethods->xLock(r(f), l); }
  static int unlock(sqlite3_file* f, int l) { return r(f)->pMethods->xUnlock(r(f), l); }
  static int checkLock(sqlite3_file* f, int* out) { return r(f)->pMethods->xCheckReservedLock(r(f), out); }
  static int fileControl(sqlite3_file* f, int op, void* arg) {
    return r(f)->pMethods->xFileControl(r(f), op, arg);
  }
  static int sectorSize(sqlite3_file* f) { return r(f)->pMethods->xSectorSize(r(f)); }
  static int deviceChars(sqlite3_file* f) { return r(f)->pMethods->xDeviceCharacteristics(r(f)); }
  static int shmMap(sqlite3_file* f, int i, int n, int extend, void volatile** p) {
    return r(f)->pMethods->xShmMap(r(f), i, n, extend, p);
  }
  static int shmLock(sqlite3_file* f, int off, int n, int flags) {
    return r(f)->pMethods->xShmLock(r(f), off, n, flags);
  }
  static void shmBarrier(sqlite3_file* f) { r(f)->pMethods->xShmBarrier(r(f)); }
  static int shmUnmap(sqlite3_file* f, int del) { return r(f)->pMethods->xShmUnmap(r(f), del); }
  static int fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    return r(f)->pMethods->xFetch(r(f), o, n, p);
  }
  static int unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
    return r(f)->pMethods->xUnfetch(r(f), o, p);
  }

  // Static because SQLite calls plain functions that carry no pointer to this object. That allows
  // one live instance at a time; a second would take the first for the real VFS and overwrite its
  // tables.
  static inline sqlite3_vfs* real_ = nullptr;
  static inline sqlite3_vfs vfs_{};
  static inline sqlite3_io_methods io_{};
  static inline int syncs_ = 0;
};

// --- the shared contract ------------------------------------------------------

struct MemoryStoreFactory {
  std::unique_ptr<PreferenceStore> open() { return std::make_unique<MemoryPreferenceStore>(); }
  // A memory store has nothing to reopen from: the same object stands for "after a restart".
  std::unique_ptr<PreferenceStore> reopen(std::unique_ptr<PreferenceStore> s) { return s; }
  // With no log to read, the check in `StoreContract::TearDown` passes trivially for the memory
  // store.
  std::vector<std::string> logLines() { return {}; }
};

// Each factory has a folder of its own, so no test sees another's file. The stores are locals of
// the test body and die before the factory, so the folder and the log are still there for their
// last commit.
struct SqliteStoreFactory {
  test::TempFolder dir;
  DebugLog log;
  SqliteStoreFactory() { log.setEcho(false); }
  std::unique_ptr<PreferenceStore> open() {
    auto s = SqlitePreferenceStore::open(dir.file("prefs.db"), log);
    // A store that fell back to memory would still pass the contract tests that never reopen, so
    // every open insists on a real file.
    EXPECT_TRUE(s->persistent());
    return s;
  }
  std::unique_ptr<PreferenceStore> reopen(std::unique_ptr<PreferenceStore> s) {
    // The old store has to be gone before the new one opens: its pending writes reach the file
    // only when it commits, and `open` would otherwise read the state before them.
    s.reset();  // commits and checkpoints
    return open();
  }
  std::vector<std::string> logLines() { return log.takeRecent(); }
};

template <typename Factory>
class StoreContract : public ::testing::Test {
 protected:
  // Runs after the test body has returned and its stores are destroyed, so a line logged while
  // closing fails the test too.
  void TearDown() override { EXPECT_TRUE(factory.logLines().empty()) << "unexpected debug log lines"; }
  Factory factory;
};

using StoreFactories = ::testing::Types<MemoryStoreFactory, SqliteStoreFactory>;
// Gives the typed suites readable names in place of gtest's index numbers. Every type other than
// the memory factory is called "Sqlite", so a third factory needs a case of its own here.
class FactoryNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, MemoryStoreFactory> ? "Memory" : "Sqlite";
  }
};
TYPED_TEST_SUITE(StoreContract, StoreFactories, FactoryNames);

// The check of `all()` comes last on purpose: asking for a missing key, with or without a
// fallback, must not create it.
TYPED_TEST(StoreContract, MissingKeyReadsAsFallback) {
  auto s = this->factory.open();
  EXPECT_FALSE(s->hasKey("nope"));
  EXPECT_EQ(s->getInt("nope", 7), 7);
  EXPECT_EQ(s->getString("nope", "dflt"), "dflt");
  EXPECT_TRUE(s->all().empty());
}

// The fallback 12345 is not among the values, so a key lost on the way can't be mistaken for a
// stored 0 or -1.
TYPED_TEST(StoreContract, IntsRoundTripIncludingLimits) {
  auto s = this->factory.open();
  const int32_t values[] = {
      0, 1, -1, 42, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
  for (size_t i = 0; i < std::size(values); ++i) s->setInt("int." + std::to_string(i), values[i]);
  s->commit();
  s = this->factory.reopen(std::move(s));
  for (size_t i = 0; i < std::size(values); ++i) {
    EXPECT_TRUE(s->hasKey("int." + std::to_string(i)));
    EXPECT_EQ(s->getInt("int." + std::to_string(i), 12345), values[i]);
  }
}

TYPED_TEST(StoreContract, StringsRoundTripIncludingOddBytes) {
  auto s = this->factory.open();
  // The empty string must come back as itself, not as the fallback. The NUL string needs its
  // length, 3 + 1 + 6 = 10, because a bare literal would end after "nul". The 200000 bytes are far
  // more than one database page holds.
  const std::string values[] = {"",
                                "plain",
                                "it's \"quoted\"; DROP TABLE prefs; --",
                                "ünïcødé 日本 🎮",
                                std::string("nul\0inside", 10),
                                std::string(200000, 'x'),
                                "\xff\xfe not utf-8"};
  for (size_t i = 0; i < std::size(values); ++i) s->setString("str." + std::to_string(i), values[i]);
  s = this->factory.reopen(std::move(s));  // the SQLite store commits in its destructor
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(s->getString("str." + std::to_string(i), "fallback"), values[i]) << "value " << i;
}

// The kind is part of what is stored: "123" looks like a number but was written as a string, so
// `getInt` answers -9. Reopening in between shows that the file keeps the kind as well.
TYPED_TEST(StoreContract, StringReadAsIntAndIntReadAsStringGiveTheFallback) {
  auto s = this->factory.open();
  s->setString("name", "123");
  s->setInt("coins", 5);
  s->commit();
  s = this->factory.reopen(std::move(s));
  EXPECT_TRUE(s->hasKey("name"));
  EXPECT_EQ(s->getInt("name", -9), -9);  // never parsed, never trusted
  EXPECT_EQ(s->getString("name", "x"), "123");
  EXPECT_EQ(s->getString("coins", "x"), "x");
  EXPECT_EQ(s->getInt("coins", -9), 5);
}

// Goes from string to int and back, reopening after each commit. The single entry in `all()` at
// the end shows that a key has one value whatever its kind, not one for each kind.
TYPED_TEST(StoreContract, SettingTheOtherKindReplacesTheValue) {
  auto s = this->factory.open();
  s->setString("k", "text");
  s->setInt("k", 3);
  EXPECT_EQ(s->getInt("k", 0), 3);
  EXPECT_EQ(s->getString("k", "fb"), "fb");
  s->commit();
  s = this->factory.reopen(std::move(s));
  EXPECT_EQ(s->getInt("k", 0), 3);
  s->setString("k", "back to text");
  s->commit();
  s = this->factory.reopen(std::move(s));
  EXPECT_EQ(s->getString("k", "fb"), "back to text");
  EXPECT_EQ(s->getInt("k", -1), -1);
  EXPECT_EQ(s->all().size(), 1u);
}

// Written as b, a, c and then b again, so the result shows both the order and that the later 20
// replaced the 2. There is no explicit commit; for the SQLite store the reopen supplies it.
TYPED_TEST(StoreContract, AllIsSortedAndTyped) {
  auto s = this->factory.open();
  s->setInt("b", 2);
  s->setString("a", "one");
  s->setInt("c", 3);
  s->setInt("b", 20);
  s = this->factory.reopen(std::move(s));
  std::map<std::string, PrefValue> expected{{"a", std::string("one")}, {"b", int32_t{20}}, {"c", int32_t{3}}};
  EXPECT_EQ(s->all(), expected);
}

TYPED_TEST(StoreContract, HostileKeysRoundTrip) {
  // Both NUL keys begin with the same three bytes, so any step that treated a key as a C string
  // would merge them. The empty key is a legal key like the others.
  const std::vector<std::string> keys = {"it's",
                                         "say \"hi\"",
                                         "a; DROP TABLE prefs; --",
                                         "' OR '1'='1",
                                         "",
                                         std::string(100000, 'k'),
                                         "ключ-日本語-🎮",
                                         std::string("nul\0inside", 10),
                                         std::string("nul\0other", 9),
                                         "%s%n%x",
                                         "back\\slash",
                                         "line\nbreak\r\n",
                                         "?1 :name @x $y",
                                         "\xc3\x28 invalid utf-8"};
  auto s = this->factory.open();
  std::map<std::string, PrefValue> expected;
  for (size_t i = 0; i < keys.size(); ++i) {
    s->setInt(keys[i], static_cast<int32_t>(i));
    // Each key is used twice, bare with its index and prefixed with its own text as the value.
    // That makes the expected size twice the list, and no prefixed key equals a bare one.
    s->setString("s:" + keys[i], keys[i]);  // the key again, as a value
    expected[keys[i]] = static_cast<int32_t>(i);
    expected["s:" + keys[i]] = keys[i];
  }
  s->commit();
  s = this->factory.reopen(std::move(s));
  EXPECT_EQ(s->all().size(), 2 * keys.size());
  // A plain true/false check, so a mismatch doesn't print the 100000-byte key and the invalid
  // text.
  EXPECT_TRUE(s->all() == expected);
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(s->getInt(keys[i], -1), static_cast<int32_t>(i)) << "key " << i;
    EXPECT_EQ(s->getString("s:" + keys[i], "?"), keys[i]) << "key " << i;
  }
}

// Covers calls with nothing to do, a checkpoint while a write is still uncommitted, and both calls
// repeated. The fixture also requires that none of it logs a line.
TYPED_TEST(StoreContract, CommitAndCheckpointAreSafeAtAnyTime) {
  auto s = this->factory.open();
  s->commit();
  s->checkpoint();
  s->setInt("x", 1);
  s->checkpoint();
  s->commit();
  s->commit();
  s->setInt("x", 2);
  s->commit();
  s->checkpoint();
  s->checkpoint();
  EXPECT_EQ(s->getInt("x", 0), 2);
  s = this->factory.reopen(std::move(s));
  EXPECT_EQ(s->getInt("x", 0), 2);
}

// --- the SQLite file ---------------------------------------------------------------

class SqliteStore : public ::testing::Test {
 protected:
  SqliteStore() { log.setEcho(false); }
  // Returns the concrete type rather than `PreferenceStore`, and opens the same path on every
  // call. Tests therefore destroy one store before they open the next.
  std::unique_ptr<SqlitePreferenceStore> open() { return SqlitePreferenceStore::open(path, log); }
  test::TempFolder dir;
  // Members are initialised in the order they are declared, so `dir` has to stay above `path`.
  std::string path = dir.file("prefs.db");
  DebugLog log;
};

TEST_F(SqliteStore, ValuesSurviveReopen) {
  {
    auto s = open();
    ASSERT_TRUE(s->persistent());
    s->setInt("best", 1200);
    s->setString("skin", "penguin");
    s->commit();
  }
  auto s = open();
  EXPECT_EQ(s->getInt("best", 0), 1200);
  EXPECT_EQ(s->getString("skin", ""), "penguin");
  EXPECT_TRUE(log.takeRecent().empty());
}

// The raw connection opens after the store, so it reports the mode and page size the store gave
// the file rather than SQLite's defaults for a new one.
TEST_F(SqliteStore, TheFileIsInWalModeWithoutAutomaticCheckpoints) {
  auto s = open();
  RawDb raw(path);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw.get(), "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  sqlite3_finalize(st);
  ASSERT_EQ(sqlite3_prepare_v2(raw.get(), "PRAGMA page_size", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 1024);  // a commit appends whole pages to the log
  sqlite3_finalize(st);
  // With autocheckpoint off the log only grows between checkpoints: 2000 commits stay in it
  // (the default would have folded it back every 1000 pages).
  for (int i = 0; i < 2000; ++i) {
    s->setInt("tick", i);
    s->commit();
  }
  EXPECT_GE(walCommits(path + "-wal"), 2000);
  s->checkpoint();
  // Folded back and truncated; what is left is the one tiny transaction that checkpoint() writes to
  // take the log-header fsync off the next frame.
  EXPECT_LE(walCommits(path + "-wal"), 1);
  // One transaction of one page takes 32 + 1048 = 1080 bytes. The bound of 3072 leaves room for
  // two frames (2128) but not for three (3176).
  EXPECT_LT(fileSize(path + "-wal"), 3 * 1024);
  EXPECT_EQ(raw.rows()["tick"], "i:1999");
}

TEST_F(SqliteStore, CommitWritesAllDirtyKeysInOneTransaction) {
  auto s = open();
  ASSERT_TRUE(s->persistent());
  RawDb other(path);
  // A baseline, because opening the store may already have put transactions into the log. Only the
  // growth from here on is checked.
  const int before = walCommits(path + "-wal");
  const int64_t walBefore = fileSize(path + "-wal");
  for (int i = 0; i < 10; ++i) s->setInt("k" + std::to_string(i), i);
  EXPECT_EQ(s->dirtyCount(), 10u);
  // Nothing reached the disk before commit.
  EXPECT_EQ(fileSize(path + "-wal"), walBefore);
  EXPECT_TRUE(other.rows().empty());

  s->commit();
  EXPECT_EQ(walCommits(path + "-wal"), before + 1) << "ten writes, one transaction";
  EXPECT_EQ(s->dirtyCount(), 0u);
  EXPECT_EQ(other.rows().size(), 10u);

  // Nothing dirty: commit writes nothing at all.
  const int64_t walAfter = fileSize(path + "-wal");
  s->commit();
  // `k3` was set to 3 in the loop above. Setting an equal value must not mark the key dirty, or a
  // game that sets the same value every frame would grow the log every frame.
  s->setInt("k3", 3);  // the value it already has
  EXPECT_EQ(s->dirtyCount(), 0u);
  s->commit();
  EXPECT_EQ(fileSize(path + "-wal"), walAfter);
  EXPECT_EQ(walCommits(path + "-wal"), before + 1);
  EXPECT_TRUE(log.takeRecent().empty());
}

TEST_F(SqliteStore, CommitsNeverFsyncOnlyCheckpointsOfCommittedWorkDo) {
  const std::vector<std::string> keys = {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9"};
  // Declared before the store, so the store opens through it and, should an assertion leave the
  // test early, is destroyed before it.
  SyncCountingVfs counting;
  auto s = open();
  ASSERT_TRUE(s->persistent());
  // A new file holds nothing to lose: making it costs no fsync, nor does a checkpoint (a scene
  // change) before anything was committed.
  EXPECT_EQ(SyncCountingVfs::syncs(), 0);
  s->checkpoint();
  EXPECT_EQ(SyncCountingVfs::syncs(), 0);
  for (int round = 0; round < 3; ++round) {
    const int before = SyncCountingVfs::syncs();
    for (int frame = 0; frame < 100; ++frame) {
      // The value differs in every frame and round, so each commit has something to write; an
      // unchanged value would leave the keys clean and the test would prove nothing. The last one
      // is 2 * 1000 + 99 = 2099, which is read back after the reopen.
      for (const std::string& k : keys) s->setInt(k, round * 1000 + frame);
      s->commit();
    }
    // Includes the first commit after a checkpoint, whose log header is written by checkpoint().
    EXPECT_EQ(SyncCountingVfs::syncs(), before) << "round " << round;
    s->checkpoint();
    EXPECT_GT(SyncCountingVfs::syncs(), before) << "a checkpoint makes the file durable";
    const int afterCheckpoint = SyncCountingVfs::syncs();
    s->checkpoint();  // nothing committed since
    EXPECT_EQ(SyncCountingVfs::syncs(), afterCheckpoint);
  }
  const int beforeClose = SyncCountingVfs::syncs();
  s.reset();
  EXPECT_GT(SyncCountingVfs::syncs(), beforeClose) << "closing makes the file durable";
  EXPECT_FALSE(exists(path + "-wal"));  // closing removed the log
  // Reopened: the first commit into a new log does not fsync either (open writes its header).
  s = open();
  EXPECT_EQ(s->getInt("k9", 0), 2099);
  const int before = SyncCountingVfs::syncs();
  s->setInt("k9", 1);
  s->commit();
  EXPECT_EQ(SyncCountingVfs::syncs(), before);
}

// Uses three different marker texts so that each state can be searched for in the raw bytes. The
// store stays open throughout, because closing it would commit the pending values.
TEST_F(SqliteStore, AnUncommittedWriteIsNotOnDisk) {
  auto s = open();
  s->setString("committed", "committed-marker-5e1f");
  s->commit();
  s->setString("pending", "uncommitted-marker-9b7c");
  s->setString("committed", "overwritten-marker-2d4a");

  // Another connection sees the committed state only ...
  RawDb other(path);
  auto rows = other.rows();
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows["committed"], "s:committed-marker-5e1f");
  // ... and the bytes of the database and its log hold neither pending value.
  std::string disk = readFile(path) + readFile(path + "-wal");
  // The search includes the suffix: "committed-marker-" is also part of the uncommitted text, and
  // only the ending tells the two apart.
  EXPECT_NE(disk.find("committed-marker-5e1f"), std::string::npos);
  EXPECT_EQ(disk.find("uncommitted-marker-9b7c"), std::string::npos);
  EXPECT_EQ(disk.find("overwritten-marker-2d4a"), std::string::npos);
  // The store itself reads its own writes.
  EXPECT_EQ(s->getString("pending", ""), "uncommitted-marker-9b7c");
}

TEST_F(SqliteStore, TheDestructorCommitsAndCheckpoints) {
  {
    auto s = open();
    s->setInt("late", 9);
  }
  // Accepts a log that was removed as well as one cut to zero length. It is checked before `RawDb`
  // opens the file, since that connection may create a log of its own.
  EXPECT_FALSE(exists(path + "-wal") && fileSize(path + "-wal") > 0);
  RawDb other(path);
  EXPECT_EQ(other.rows()["late"], "i:9");
}

TEST_F(SqliteStore, AKilledProcessKeepsExactlyWhatItCommitted) {
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child: no gtest assertions here, and no destructors will run.
    DebugLog childLog;
    childLog.setEcho(false);
    auto s = SqlitePreferenceStore::open(path, childLog);
    // Exit code 3 means the store fell back to memory; 4, further down, that the kill did not end
    // the process. The parent prints the code when the child exits instead of dying by signal.
    if (!s->persistent()) ::_exit(3);
    s->setInt("coins", 250);
    s->setString("skin", "lion");
    s->commit();
    s->setInt("coins", 999);      // changes a committed key, uncommitted
    s->setInt("uncommitted", 1);  // a new key, uncommitted
    s.release();                  // even unique_ptr's destructor must not commit
    ::kill(::getpid(), SIGKILL);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  // The commit lives only in the write-ahead log: reopening has to recover it.
  EXPECT_GT(fileSize(path + "-wal"), 0);

  auto s = open();
  ASSERT_TRUE(s->persistent());
  // 250 is the committed value; 999 was set afterwards and died with the child's memory.
  EXPECT_EQ(s->getInt("coins", 0), 250);
  EXPECT_EQ(s->getString("skin", ""), "lion");
  EXPECT_FALSE(s->hasKey("uncommitted"));
  EXPECT_EQ(s->all().size(), 2u);
  EXPECT_TRUE(log.takeRecent().empty());
}

TEST_F(SqliteStore, ACommitThatCannotGetTheLockIsKeptAndRetriedWithoutBlocking) {
  auto s = open();
  RawDb other(path);
  // BEGIN IMMEDIATE takes the write lock at once, without writing anything, so every commit by the
  // store meets a busy database until the COMMIT below.
  ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);  // another writer holds the lock
  s->setInt("a", 1);
  auto t0 = std::chrono::steady_clock::now();
  // The first commit fails with one pending key and the second with two. Both keys must stay
  // dirty, and the second failure must add no log line.
  s->commit();
  s->setInt("b", 2);
  s->commit();
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(ms, 100) << "the frame path must not wait for the lock";
  EXPECT_EQ(s->dirtyCount(), 2u);
  auto lines = log.takeRecent();
  ASSERT_EQ(lines.size(), 1u) << "a failing commit is logged once, not every frame";
  EXPECT_NE(lines[0].find("failed"), std::string::npos);
  // Nothing was changed in this transaction; ending it just releases the lock.
  ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);

  s->commit();
  EXPECT_EQ(s->dirtyCount(), 0u);
  lines = log.takeRecent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("work again"), std::string::npos);
  auto rows = other.rows();
  EXPECT_EQ(rows["a"], "i:1");
  EXPECT_EQ(rows["b"], "i:2");
}

TEST_F(SqliteStore, AnEmptyFileIsAFreshDatabaseNotGarbage) {
  writeFile(path, "");
  auto s = open();
  EXPECT_TRUE(s->persistent());
  s->setInt("x", 1);
  s.reset();
  // The unnamed store lives until the end of this statement, so it is closed before the log and
  // the folder are looked at.
  EXPECT_EQ(open()->getInt("x", 0), 1);
  EXPECT_TRUE(log.takeRecent().empty());
  // After a clean close the -wal and -shm are gone. The lock file stays behind, and no aside copy
  // was made.
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"prefs.db", "prefs.db.lock"}));
}

// --- values the game never wrote ------------------------------------------------------

TEST_F(SqliteStore, RowsTheGameNeverWroteAreIgnoredAtLoad) {
  {
    RawDb raw(path);
    // The same table, without our NOT NULLs, so that even NULLs can be planted.
    ASSERT_EQ(raw.exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value)"), SQLITE_OK);
    // `value` has no declared type, so SQLite keeps each value as given: '12' stays text and 1.5 a
    // real. 2147483648 and -2147483649 lie one step outside the 32-bit range. SQLite lets a TEXT
    // primary key be NULL, hence the NULL key. Two rows are good; three have a bad kind, three a
    // number out of range, six a value of the wrong type and two a key that is no text: 14
    // ignored.
    ASSERT_EQ(
        raw.exec(
            "INSERT INTO prefs VALUES"
            "('good.int', 1, 77), ('good.str', 2, 'hello'),"
            "('unknown.kind', 7, 5), ('null.kind', NULL, 5), ('text.kind', 'int', 5),"
            "('too.big', 1, 2147483648), ('too.small', 1, -2147483649), ('huge', 1, 9223372036854775807),"
            "('int.as.text', 1, '12'), ('int.as.real', 1, 1.5), ('int.null', 1, NULL),"
            "('str.as.int', 2, 12), ('str.as.blob', 2, x'414243'), ('str.null', 2, NULL),"
            "(NULL, 1, 3), (x'6b6579', 1, 3)"),
        SQLITE_OK);
  }
  auto s = open();
  ASSERT_TRUE(s->persistent());
  std::map<std::string, PrefValue> expected{{"good.int", int32_t{77}}, {"good.str", std::string("hello")}};
  EXPECT_EQ(s->all(), expected);
  EXPECT_EQ(s->getInt("too.big", -1), -1);
  EXPECT_EQ(s->getInt("int.as.text", -1), -1);
  EXPECT_EQ(s->getString("str.as.int", "fb"), "fb");
  EXPECT_FALSE(s->hasKey("unknown.kind"));
  auto lines = log.takeRecent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("ignored 14 unreadable row(s)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(path), std::string::npos);

  // The rows stay on disk untouched until the game writes the key; then the game's value wins.
  s->setInt("too.big", 5);
  s.reset();
  s = open();
  EXPECT_EQ(s->getInt("too.big", -1), 5);
  lines = log.takeRecent();
  ASSERT_EQ(lines.size(), 1u);
  // One fewer than before: 'too.big' now holds the 5 the game wrote in place of the bad value, and
  // the other 13 rows are still there.
  EXPECT_NE(lines[0].find("ignored 13 unreadable row(s)"), std::string::npos) << lines[0];
  RawDb raw(path);
  // `rows()` reports a kind it doesn't know as "?", so this shows that the row itself is still in
  // the file.
  EXPECT_EQ(raw.rows()["unknown.kind"], "?");
}

// --- files that are not a usable database ------------------------------------------------------

std::string randomBytes(size_t n, unsigned seed) {
  // The standard fixes the sequence `std::mt19937` gives for a seed, so the garbage is the same on
  // every run and a failure can be repeated.
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xff);
  return s;
}

// A real store file with enough rows to span many pages, closed cleanly.
std::string realDatabaseBytes(const std::string& scratchDir) {
  std::string p = scratchDir + "/real.db";
  DebugLog quiet;
  quiet.setEcho(false);
  {
    // The inner scope closes the store, which folds the log into the file; without that the bytes
    // read below could lack rows. 400 values of 200 characters make 80000 bytes, about 80 pages of
    // 1024. The letter follows from the index, so key.27 holds 200 times 'b' and the garbage test
    // can recompute each value.
    auto s = SqlitePreferenceStore::open(p, quiet);
    for (int i = 0; i < 400; ++i)
      s->setString("key." + std::to_string(i), std::string(200, char('a' + i % 26)));
  }
  std::string bytes = readFile(p);
  std::remove(p.c_str());
  return bytes;
}

struct Garbage {
  const char* name;
  // A plain function pointer, so the lambdas in the table can't capture anything; what they need
  // comes in through `scratchDir`.
  std::string (*make)(const std::string& scratchDir);
  bool withSidecars;  // put a -wal and a -shm beside it
  bool keysCarried;   // rows of realDatabaseBytes still read and go on in the fresh store
};

class GarbageFile : public SqliteStore, public ::testing::WithParamInterface<Garbage> {};

TEST_P(GarbageFile, IsMovedAsideWithItsSidecarsAndAFreshStoreWorks) {
  test::TempFolder scratch;
  const std::string bytes = GetParam().make(scratch.path());
  writeFile(path, bytes);
  const std::string wal = randomBytes(5000, 7), shm = std::string(32768, '\x5a');
  if (GetParam().withSidecars) {
    writeFile(path + "-wal", wal);
    writeFile(path + "-shm", shm);
  }

  auto s = open();
  ASSERT_TRUE(s->persistent());
  // A copy taken before this test writes anything: the log line has to give its size, and after
  // the reopen the store must hold exactly one key more.
  const auto kept = s->all();
  if (GetParam().keysCarried) {
    EXPECT_GT(kept.size(), 0u) << "rows that still read are the player's";
    for (const auto& [key, value] : kept) {  // each exactly as it was written
      // Stops at a key that doesn't start with "key." before `stoi` could throw on it. The number
      // after the prefix then gives the one value the key may have.
      ASSERT_EQ(key.rfind("key.", 0), 0u) << key;
      const int i = std::stoi(key.substr(4));
      EXPECT_EQ(value, PrefValue(std::string(200, char('a' + i % 26)))) << key;
    }
  } else {
    EXPECT_TRUE(kept.empty());
  }

  // Exactly one clear line: the file, what was wrong, where it went, how many keys were kept.
  auto lines = log.takeRecent();
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0];
  EXPECT_NE(line.find(path + " is not a usable database ("), std::string::npos) << line;
  EXPECT_NE(
      line.find("started a fresh store with the " + std::to_string(kept.size()) + " key(s) it could read"),
      std::string::npos)
      << line;
  EXPECT_EQ(line.find('\n'), std::string::npos);

  // The aside copy holds the original bytes, under the name the line gives.
  std::string aside;
  // Finds the main aside file by its prefix and leaves out its sidecars, which share that prefix.
  for (const std::string& name : filesIn(dir.path()))
    if (name.rfind("prefs.db.broken-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      aside = dir.file(name);
  ASSERT_FALSE(aside.empty());
  EXPECT_NE(line.find(aside), std::string::npos) << line;
  EXPECT_TRUE(readFile(aside) == bytes);  // (no EXPECT_EQ: it would print binary garbage)
  if (GetParam().withSidecars) {
    EXPECT_TRUE(readFile(aside + "-wal") == wal) << fileSize(aside + "-wal") << " bytes";
    // The -shm is SQLite's index of the -wal, rebuilt by whoever opens it: it moves, but its bytes
    // are not the evidence.
    EXPECT_TRUE(exists(aside + "-shm"));
    EXPECT_NE(line.find("moved it with its -wal and -shm to"), std::string::npos) << line;
  } else {
    // Only what was there moves: looking at the file must not leave sidecars of its own.
    EXPECT_FALSE(exists(aside + "-wal"));
    EXPECT_FALSE(exists(aside + "-shm"));
    EXPECT_EQ(line.find("with its"), std::string::npos) << line;
  }

  // The fresh store is real: it persists, the carried keys with it.
  s->setInt("after", 1);
  s.reset();
  s = open();
  EXPECT_EQ(s->getInt("after", 0), 1);
  EXPECT_EQ(s->all().size(), kept.size() + 1);
  EXPECT_TRUE(log.takeRecent().empty());
}

// `keysCarried` is true where damage leaves the start of a real database and part of its rows
// intact. Random bytes, plain text, a file cut inside its header and a table with other columns
// offer nothing to carry, so those fresh stores must start empty.
const Garbage kGarbage[] = {
    {"RandomBytes", [](const std::string&) { return randomBytes(8192, 1); }, false, false},
    {"RandomBytesWithWalAndShm", [](const std::string&) { return randomBytes(8192, 2); }, true, false},
    {"TextFile",
     [](const std::string&) { return std::string("best=1200\nskin=penguin\n# not a database at all\n"); },
     true, false},
    {"TruncatedDatabase",
     [](const std::string& d) {
       std::string b = realDatabaseBytes(d);
       // The header survives the cut and still claims the full page count, while the second half
       // of the pages is gone.
       return b.substr(0, b.size() / 2);
     },
     false, true},
    {"CutInsideItsLastPage",
     [](const std::string& d) {
       std::string b = realDatabaseBytes(d);
       // Pages are 1024 bytes, so the last one keeps 724 of them and the file's length is no
       // longer a whole number of pages.
       return b.substr(0, b.size() - 300);
     },
     true, true},
    {"TruncatedInsideTheHeader", [](const std::string& d) { return realDatabaseBytes(d).substr(0, 60); },
     false, false},
    {"CorruptedPages",
     [](const std::string& d) {
       std::string b = realDatabaseBytes(d);
       // Starts at byte 4196 and goes on in steps of 4096, which damages 64 bytes in every fourth
       // 1024-byte page from the fifth on. The first four pages stay whole, with the file header
       // and the schema at the start.
       for (size_t i = 4096 + 100; i < b.size(); i += 4096) b.replace(i, 64, randomBytes(64, unsigned(i)));
       return b;
     },
     false, true},
    {"AByteFlippedInALaterPageHeader",
     [](const std::string& d) {
       std::string b = realDatabaseBytes(d);
       // Picks the fifth page from the end. The cell count is a two-byte big-endian number at
       // offset 3 of the page header, so flipping 0x40 in its first byte changes it by 16384, far
       // more cells than 1024 bytes can hold.
       b[(b.size() / 1024 - 5) * 1024 + 3] ^= 0x40;  // the cell count of a page near the end
       return b;
     },
     false, true},
    {"ForeignPrefsTable",
     [](const std::string& d) {
       std::string p = d + "/foreign.db";
       {
         // The block closes the connection before the file is read. The table has the right name
         // but none of the columns `key`, `kind` and `value`.
         RawDb raw(p);
         raw.exec("CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('a', x'00')");
       }
       return readFile(p);
     },
     false, false},
};

INSTANTIATE_TEST_SUITE_P(Kinds, GarbageFile, ::testing::ValuesIn(kGarbage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStore, AnExistingAsideFileIsNeverOverwritten) {
  // Plant aside names for this second and the next few, as a previous broken file would have left.
  std::vector<std::string> planted;
  std::time_t now = std::time(nullptr);
  // One planted name per second, starting now, so the name for the store's own aside is likely
  // taken already. Planting one fewer than `kKeptAsides` leaves room for the new file; with more,
  // pruning would delete an older one and the test would fail for another reason.
  for (int d = 0; d < SqlitePreferenceStore::kKeptAsides - 1;
       ++d) {  // none pruned: the new one makes the last
    std::time_t t = now + d;
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    planted.push_back(path + ".broken-" + buf);
    writeFile(planted.back(), "older aside " + std::to_string(d));
  }
  writeFile(path, "garbage again");
  auto s = open();
  EXPECT_TRUE(s->persistent());
  for (size_t d = 0; d < planted.size(); ++d)
    EXPECT_EQ(readFile(planted[d]), "older aside " + std::to_string(d));
  int asides = 0;
  // Looks for the new aside by its content, because the name the store chose to avoid the planted
  // ones isn't known here.
  for (const std::string& name : filesIn(dir.path()))
    if (name.rfind("prefs.db.broken-", 0) == 0 && readFile(dir.file(name)) == "garbage again") ++asides;
  EXPECT_EQ(asides, 1);
  EXPECT_EQ(log.takeRecent().size(), 1u);
}

// --- no file at all ------------------------------------------------------------------

TEST_F(SqliteStore, AnUnwritableFolderRunsWithMemoryOnly) {
  // A folder that cannot exist (its parent is a file): works even as root, where chmod does not.
  writeFile(dir.file("not-a-folder"), "x");
  const std::string bad = dir.file("not-a-folder/prefs.db");
  auto s = SqlitePreferenceStore::open(bad, log);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->persistent());
  auto lines = log.takeRecent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(bad), std::string::npos);
  EXPECT_NE(lines[0].find("memory only"), std::string::npos);
  s->setInt("x", 4);
  s->setString("y", "z");
  s->commit();
  s->checkpoint();
  EXPECT_EQ(s->getInt("x", 0), 4);
  EXPECT_EQ(s->getString("y", ""), "z");
  s.reset();
  // The single line came at open; the writes, the commit, the checkpoint and the close must not
  // repeat it.
  EXPECT_TRUE(log.takeRecent().empty());
}

TEST_F(SqliteStore, AFolderAtThePathIsLeftAloneAndTheStoreRunsWithMemoryOnly) {
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  auto s = open();
  EXPECT_FALSE(s->persistent());
  EXPECT_EQ(log.takeRecent().size(), 1u);
  // The folder is still there under its own name, with no aside copy and no lock file next to it.
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"prefs.db"});
  s->setInt("x", 1);
  EXPECT_EQ(s->getInt("x", 0), 1);
}

// --- a table that refuses the store's writes --------------------------------------------------

struct RefusingSchema {
  const char* name;
  const char* sql;  // creates the table (and its trigger) and plants the player's readable rows
};

// All four tables can be read, but each refuses a different write: STRICT refuses a string in an
// integer column, the CHECK a negative number, the extra column any insert that doesn't fill it,
// and the trigger an update of an existing row. Trying a single insert of a positive number would
// notice only the third.
const RefusingSchema kRefusingSchemas[] = {
    {"STRICT integer values",
     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value INTEGER) STRICT;"
     "INSERT INTO prefs VALUES('coins', 1, 250), ('levelReached', 1, 3)"},
    {"a CHECK constraint",
     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value CHECK(value >= 0));"
     "INSERT INTO prefs VALUES('coins', 1, 250), ('levelReached', 1, 3)"},
    {"an extra NOT NULL column",
     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value, owner TEXT NOT NULL);"
     "INSERT INTO prefs VALUES('coins', 1, 250, 'me'), ('levelReached', 1, 3, 'me')"},
    {"an ABORT trigger",
     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
     "INSERT INTO prefs VALUES('coins', 1, 250), ('levelReached', 1, 3);"
     "CREATE TRIGGER frozen BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'frozen by design'); END"},
};

class RefusingSchemaFile : public SqliteStore, public ::testing::WithParamInterface<RefusingSchema> {};

TEST_P(RefusingSchemaFile, IsMovedAsideAndTheReadableKeysGoOnInAFreshStore) {
  {
    RawDb raw(path);
    ASSERT_EQ(raw.exec(GetParam().sql), SQLITE_OK) << sqlite3_errmsg(raw.get());
  }
  auto s = open();
  ASSERT_TRUE(s->persistent());
  auto lines = log.takeRecent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("refuses the store's writes"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("moved it to " + path + ".broken-"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("with the 2 key(s) it could read"), std::string::npos) << lines[0];
  // `sqlite3_errmsg` describes the connection's latest call. Read after a successful rollback it
  // would say "not an error" in place of the reason for the refusal.
  EXPECT_EQ(lines[0].find("not an error"), std::string::npos) << "the message is read before the rollback";
  EXPECT_EQ(s->getInt("coins", 0), 250);
  EXPECT_EQ(s->getInt("levelReached", 0), 3);

  // The fresh file takes the game's writes, and the carried keys are already in it.
  s->setInt("coins", -5);
  // Together with the -5 for the existing key `coins`, these are writes the old tables refused: an
  // update, a negative number, a string and a row without an owner. The fresh table must take them
  // all.
  s->setString("skin", "");
  s.reset();
  EXPECT_EQ(RawDb(path).rows(),
            (std::map<std::string, std::string>{{"coins", "i:-5"}, {"levelReached", "i:3"}, {"skin", "s:"}}));
  s = open();
  EXPECT_TRUE(log.takeRecent().empty());
}

INSTANTIATE_TEST_SUITE_P(Schemas, RefusingSchemaFile, ::testing::ValuesIn(kRefusingSchemas),
                         [](const ::testing::TestParamInfo<RefusingSchema>& info) {
                           std::string name;
                           // gtest allows only letters, digits and underscores in these names, so
                           // "a CHECK constraint" becomes "a_CHECK_constraint".
                           for (const char* c = info.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

TEST_F(SqliteStore, ARefusedRowNeverBlocksTheOthers) {
  {
    RawDb raw(path);
    // The trigger refuses a single key, so the store's write test at open passes and the refusal
    // first shows in a commit. RAISE(ABORT) undoes just the statement that hit it and leaves the
    // transaction open, which is why `good` can still be committed.
    ASSERT_EQ(raw.exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
                       "CREATE TRIGGER picky BEFORE INSERT ON prefs WHEN NEW.key = 'bad' "
                       "BEGIN SELECT RAISE(ABORT, 'no bad keys'); END"),
              SQLITE_OK);
  }
  auto s = open();
  ASSERT_TRUE(s->persistent());
  EXPECT_TRUE(log.takeRecent().empty()) << "the write test passes: only one key is refused";
  s->setInt("bad", 1);
  s->setInt("good", 2);
  s->commit();
  auto lines = log.takeRecent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("refused 1 change(s) (key \"bad\": no bad keys)"), std::string::npos) << lines[0];
  EXPECT_EQ(s->dirtyCount(), 1u) << "the refused row stays pending";
  s->setInt("later", 3);
  // This commit has both `bad` and `later` to write: the first is refused again without a new
  // line, the second goes through.
  s->commit();
  EXPECT_EQ(RawDb(path).rows(), (std::map<std::string, std::string>{{"good", "i:2"}, {"later", "i:3"}}));
  EXPECT_TRUE(log.takeRecent().empty()) << "said once";
  EXPECT_EQ(s->getInt("bad", 0), 1) << "kept in memory";
}

// --- one live game per save ---------------------------------------------------------------

// Runs `body` in a child process and returns what it reported (its own copy of the game, as a second
// window would be). A report starting with "SKIP:" means the machine cannot do what the test needs.
std::string inChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "SKIP: no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string report;
    // The child runs on a copy of the whole test program. An exception that left this function
    // would unwind into the test's code there, so it is turned into a report, and `_exit` ends the
    // child without running the destructors of the copied fixtures.
    try {
      report = body();
    } catch (...) {
      report = "the child threw";
    }
    ssize_t unused = ::write(fds[1], report.data(), report.size());
    (void)unused;
    ::_exit(0);
  }
  ::close(fds[1]);
  // Reads to the end before waiting for the child: a report larger than the pipe's buffer would
  // otherwise block the child in `write` while the parent waits for it to exit. The end comes only
  // because the parent closed its own writing side first.
  std::string report;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Empty when the child died before reporting, as the killed writer in `leaveHotJournal` does.
  return report;
}

TEST_F(SqliteStore, ASecondCopyOnTheSaveReadsItPlaysWithoutSavingAndSaysSo) {
  auto first = open();
  first->setInt("coins", 5000);
  first->commit();
  // The second copy, in a process of its own, earns 300 while the first earns 100.
  std::string second = inChild([&] {
    // The child also inherits a copy of `first`, which it must not touch. `_exit` in `inChild`
    // sees to it that this copy's destructor never commits.
    DebugLog quiet;
    quiet.setEcho(false);
    auto s = SqlitePreferenceStore::open(path, quiet);
    std::string seen = std::to_string(s->getInt("coins", 0));
    s->setInt("coins", s->getInt("coins", 0) + 300);
    s->commit();
    s->checkpoint();
    auto lines = quiet.takeRecent();
    // The report is the coins seen, the notice, the first log line and the number of lines, joined
    // by "|". The checks below rely on that order: it must begin with "5000|" and end with "|1".
    return seen + "|" + s->notice() + "|" + (lines.empty() ? "" : lines[0]) + "|" +
           std::to_string(lines.size());
  });
  // `inChild` has waited for the child, so the second copy is already finished. The first adds 100
  // to the 5000 it has in memory, and the save must end at 5100 with no trace of the second copy's
  // 300.
  first->setInt("coins", first->getInt("coins", 0) + 100);
  first->commit();
  EXPECT_EQ(second.substr(0, 5), "5000|") << "it reads the save as it stands: " << second;
  EXPECT_NE(second.find("|This save is in use by another copy of Kickroll."), std::string::npos) << second;
  EXPECT_NE(second.find("is in use by another copy of Kickroll; this copy plays without saving"),
            std::string::npos)
      << second;
  EXPECT_EQ(second.substr(second.size() - 2), "|1") << "one line";
  first.reset();
  EXPECT_EQ(RawDb(path).rows()["coins"], "i:5100") << "the second copy never wrote its own over the first's";
  auto again = open();
  EXPECT_TRUE(again->persistent()) << "the lock goes with the copy that held it";
  EXPECT_EQ(again->notice(), "");
}

// --- journals ---------------------------------------------------------------------------

// A save in rollback-journal mode whose writer was killed inside a transaction: a hot journal.
void leaveHotJournal(const std::string& path) {
  {
    RawDb raw(path);
    raw.exec(
        "PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
        "NULL, "
        "value); INSERT INTO prefs VALUES('coins', 1, 5000)");
  }
  // The writer has to die in a process of its own. Its update sets `coins` to 0, so the 5000 the
  // test expects can only come from rolling the journal back.
  inChild([&] {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // A tiny cache spills changed pages into the file before the commit, the journal holding the old.
    sqlite3_exec(db, "PRAGMA cache_size=2; BEGIN; UPDATE prefs SET value = 0;", nullptr, nullptr, nullptr);
    // Each row carries 600 characters of hex, about 240000 in all, against a cache of two pages.
    // SQLite therefore has to write changed pages to the file long before any commit, and that
    // makes the journal necessary for recovery.
    for (int i = 0; i < 400; ++i)
      sqlite3_exec(
          db, ("INSERT INTO prefs VALUES('k" + std::to_string(i) + "', 2, hex(randomblob(300)))").c_str(),
          nullptr, nullptr, nullptr);
    ::raise(SIGKILL);
    return std::string();
  });
}

struct Journal {
  const char* name;
  void (*make)(const std::string& path);
  bool asideJournal;  // a -journal is moved aside
};

const Journal kJournals[] = {
    {"AHotJournalIsRolledBack", leaveHotJournal, false},
    {"AStrayJournalMovesAside",
     [](const std::string& path) {
       {
         DebugLog quiet;
         quiet.setEcho(false);
         // The unnamed store is destroyed at the end of this statement, which commits the coins
         // and closes the save before the stray journal is put beside it.
         SqlitePreferenceStore::open(path, quiet)->setInt("coins", 5000);
       }
       writeFile(path + "-journal", "left here by something that is not SQLite");
     },
     true},
};

class JournalBeside : public SqliteStore, public ::testing::WithParamInterface<Journal> {};

TEST_P(JournalBeside, PlayGoesOnAndSaves) {
  // Both cases leave a save worth 5000 coins with a -journal beside it, so the checks on the store
  // are shared and only the fate of the journal differs.
  GetParam().make(path);
  ASSERT_TRUE(exists(path + "-journal"));
  auto s = open();
  ASSERT_TRUE(s->persistent()) << (log.takeRecent().empty() ? "" : log.takeRecent()[0]);
  EXPECT_EQ(s->getInt("coins", 0), 5000) << "the save as it was before the journal";
  EXPECT_FALSE(s->hasKey("k1")) << "the killed transaction is rolled back";
  EXPECT_FALSE(exists(path + "-journal"));
  std::string aside;
  for (const std::string& name : filesIn(dir.path()))
    if (name.find(".broken-") != std::string::npos) aside = name;
  auto lines = log.takeRecent();
  if (GetParam().asideJournal) {
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("is not SQLite's; moved it to " + dir.file(aside)), std::string::npos)
        << lines[0];
    EXPECT_EQ(readFile(dir.file(aside)), "left here by something that is not SQLite");
  } else {
    EXPECT_TRUE(lines.empty()) << lines[0];
    EXPECT_EQ(aside, "");
  }
  s->setInt("coins", 5100);
  s.reset();
  EXPECT_EQ(open()->getInt("coins", 0), 5100);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JournalBeside, ::testing::ValuesIn(kJournals),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a save that can be read but not written -----------------------------------------------

// In a mount namespace of its own (a child process), `setUp(dir)` makes the folder read-only or
// full; then the store opens there. Skips where the machine cannot make mounts.
std::string isolatedMount(const std::string& folder, const std::function<std::string()>& body) {
  return inChild([&]() -> std::string {
    // Making a mount namespace usually needs privileges an ordinary user lacks. That is a reason
    // to skip, not to fail.
    if (::unshare(CLONE_NEWNS) != 0) return "SKIP: cannot make a mount namespace here";
    // Without this, mounts made in the child could spread to the parent's namespace. Made private,
    // they vanish when the child exits, and the parent sees the real folder again.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "SKIP: mounts are shared";
    (void)folder;
    return body();
  });
}

TEST_F(SqliteStore, AReadOnlySaveIsReadAndReported) {
  {
    auto s = open();
    s->setInt("coins", 5000);
  }
  std::string report = isolatedMount(dir.path(), [&]() -> std::string {
    // Two calls, because Linux ignores the read-only flag when a bind mount is first made; it
    // takes effect in the remount.
    if (::mount(dir.path().c_str(), dir.path().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      return "SKIP: no read-only bind mount here";
    auto s = open();
    s->setInt("coins", 5100);
    s->commit();
    s->checkpoint();
    auto lines = log.takeRecent();
    // The log here is the child's copy, so its lines reach the parent only inside this string:
    // persistent, coins, notice and first log line. "0|5100|" means not persistent, with the new
    // value held in memory.
    return std::to_string(s->persistent()) + "|" + std::to_string(s->getInt("coins", 0)) + "|" + s->notice() +
           "|" + (lines.empty() ? "" : lines[0]);
  });
  if (report.rfind("SKIP:", 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report.substr(0, 7), "0|5100|") << report;
  EXPECT_NE(report.find("|Progress cannot be saved: the save is read-only.|"), std::string::npos) << report;
  EXPECT_NE(report.find("cannot be written (the save is read-only); read 1 key(s) and playing on"),
            std::string::npos)
      << report;
  // Checked in the parent, outside the read-only mount, on the file itself.
  EXPECT_EQ(open()->getInt("coins", 0), 5000) << "nothing was written";
}

TEST_F(SqliteStore, AFullDiskIsReadReportedAndSavingResumesWhenThereIsRoom) {
  std::string report = isolatedMount(dir.path(), [&]() -> std::string {
    if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=256k") != 0)
      return "SKIP: no tmpfs mount here";
    {
      auto s = open();
      s->setInt("coins", 5000);
    }
    // Fill the disk to the last byte.
    const std::string filler = dir.file("filler");
    {
      // Each block is flushed at once, so the loop sees the first write that finds no room;
      // buffered output would report it late. The filler is a file of its own, so removing it
      // later frees the space without touching the save.
      std::ofstream out(filler, std::ios::binary);
      std::string block(4096, 'x');
      while (out.write(block.data(), block.size()) && out.flush()) {
      }
    }
    auto s = open();
    std::string r = std::to_string(s->persistent()) + "|" + std::to_string(s->getInt("coins", 0)) + "|" +
                    s->notice() + "|";
    s->setInt("coins", 5100);
    s->checkpoint();  // still full: tried, and still reported
    r += s->notice() + "|";
    std::remove(filler.c_str());
    s->setInt("coins", 5200);
    s->checkpoint();  // room again: saving resumes
    r += std::to_string(s->persistent()) + "|" + s->notice() + "|";
    s.reset();
    r += std::to_string(open()->getInt("coins", 0));
    // The log lines follow after a line break, so the test can compare the first line exactly and
    // search the rest for single messages.
    for (const std::string& line : log.takeRecent()) r += "\n" + line;
    return r;
  });
  if (report.rfind("SKIP:", 0) == 0) GTEST_SKIP() << report;
  // In order: not persistent, 5000 read, the notice at open, the same notice after a checkpoint on
  // the full disk, persistent again, an empty notice, and 5200 from a new store.
  EXPECT_EQ(report.substr(0, report.find('\n')),
            "0|5000|Progress cannot be saved: the disk is full.|Progress cannot be saved: the disk is "
            "full.|1||5200")
      << report;
  // `coins` was set twice while the disk was full, but pending changes are counted by key, so one
  // change is left to save.
  EXPECT_NE(report.find("can be written again; saving resumes with 1 change(s)"), std::string::npos)
      << report;
}

// --- a save that knows its format ----------------------------------------------------------

TEST_F(SqliteStore, ASaveOfANewerFormatIsReadButLeftUntouched) {
  {
    auto s = open();
    s->setInt("coins", 5000);
  }
  // The unnamed connection closes at the end of this statement and folds its log into the file, so
  // `before` below holds the raised version number.
  RawDb(path).exec("PRAGMA user_version = " + std::to_string(SqlitePreferenceStore::kFormatVersion + 1));
  const std::string before = readFile(path);
  auto s = open();
  EXPECT_FALSE(s->persistent());
  EXPECT_EQ(s->getInt("coins", 0), 5000);
  EXPECT_NE(s->notice().find("newer version of Kickroll"), std::string::npos) << s->notice();
  s->setInt("coins", 1);
  // Closing normally commits and checkpoints. Here it must drop the pending 1, or the byte
  // comparison fails.
  s.reset();
  EXPECT_TRUE(readFile(path) == before) << "not a byte written";
  auto lines = log.takeRecent();
  ASSERT_EQ(lines.size(), 1u);
  // The 2 and the 1 are spelled out, so this text has to change together with `kFormatVersion`.
  EXPECT_NE(lines[0].find("is left untouched: it is of save format 2, newer than this game's 1"),
            std::string::npos)
      << lines[0];
}

TEST_F(SqliteStore, OnlyTheLastFewMovedAsideSetsAreKept) {
  for (int i = 0; i < SqlitePreferenceStore::kKeptAsides + 2; ++i) {
    writeFile(path, "garbage " + std::to_string(i));
    writeFile(path + "-wal", "a log " + std::to_string(i));
    // The store this returns is destroyed at once, so the next round can overwrite the fresh save
    // with garbage and have it moved aside again.
    open();
  }
  std::vector<std::string> asides;
  for (const std::string& name : filesIn(dir.path()))
    if (name.find(".broken-") != std::string::npos && name.find("-wal") == std::string::npos)
      asides.push_back(readFile(dir.file(name)));
  std::vector<std::string> newest;
  // Two more sets are made than are kept, so numbers 0 and 1 must be gone and the count starts at
  // 2.
  for (int i = 2; i < SqlitePreferenceStore::kKeptAsides + 2; ++i)
    newest.push_back("garbage " + std::to_string(i));
  // Sorts as text, which matches the order of `newest` while the numbers have one digit; "garbage
  // 10" would come before "garbage 2".
  std::sort(asides.begin(), asides.end());
  EXPECT_EQ(asides, newest);
  // The first two are the fresh save and its lock file; each set that was kept adds the moved file
  // and its -wal.
  EXPECT_EQ(filesIn(dir.path()).size(), 2u + 2u * SqlitePreferenceStore::kKeptAsides) << "each with its -wal";
}

}  // namespace
}  // namespace kr

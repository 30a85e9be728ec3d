// Fuzzes the store's row loader: the input plants rows in a prefs table, which the store then opens,
// reads, writes and reopens. The first byte picks the table's schema (some refuse the store's
// writes); then one row a line, fields split by tabs: key, kind, value, each a type letter and its
// bytes (i: integer, r: real, t: text, b: blob, anything else: null).
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/prefs/sqlite_store.h"

namespace {

const char* const kSchemas[] = {
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
    "CREATE TABLE prefs(key, kind, value)",
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value INTEGER) STRICT",
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value CHECK(value >= 0))",
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value);"
    "CREATE TRIGGER frozen BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'frozen'); END",
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value, extra NOT NULL DEFAULT 1)",
};

void bind(sqlite3_stmt* st, int column, const std::string& field) {
  std::string bytes = field.empty() ? "" : field.substr(1);
  switch (field.empty() ? 'n' : field[0]) {
    case 'i':
      sqlite3_bind_int64(st, column, std::strtoll(bytes.c_str(), nullptr, 10));
      break;
    case 'r':
      sqlite3_bind_double(st, column, std::strtod(bytes.c_str(), nullptr));
      break;
    case 't':
      sqlite3_bind_text(st, column, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      break;
    case 'b':
      sqlite3_bind_blob(st, column, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      break;
    default:
      sqlite3_bind_null(st, column);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::string folder = [] {
    // In memory where there is a tmpfs: the store fsyncs at open and checkpoint.
    char pattern[] = "/dev/shm/kickroll-fuzz-store-XXXXXX";
    if (!std::filesystem::is_directory("/dev/shm")) std::strcpy(pattern, "/tmp/kickroll-fuzz-store-XXXXXX");
    return std::string(mkdtemp(pattern));
  }();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/prefs.db";
  {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, kSchemas[data[0] % (sizeof kSchemas / sizeof *kSchemas)], nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, &insert,
                       nullptr);
    std::istringstream rows(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::string row;
    for (int n = 0; std::getline(rows, row) && n < 200; ++n) {
      std::vector<std::string> fields;
      std::istringstream split(row);
      for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
      fields.resize(3);
      for (int c = 0; c < 3; ++c) bind(insert, c + 1, fields[static_cast<size_t>(c)]);
      sqlite3_step(insert);
      sqlite3_reset(insert);
      sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
  kr::DebugLog log;
  log.setEcho(false);
  {
    auto store = kr::SqlitePreferenceStore::open(path, log);
    for (auto& [key, value] : store->all()) (void)value;
    store->setInt("coins", 1);
    store->setString("skin", "penguin");
    store->commit();
  }
  // Whatever the file was, the store the game reopens holds what it wrote.
  auto again = kr::SqlitePreferenceStore::open(path, log);
  if (again->persistent() && (again->getInt("coins", 0) != 1 || again->getString("skin", "") != "penguin"))
    __builtin_trap();
  for (const std::string& line : log.takeRecent())
    if (line.find('\n') != std::string::npos) __builtin_trap();
  return 0;
}

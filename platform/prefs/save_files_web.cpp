#include <emscripten.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/prefs/save_files.h"

namespace kr::save_files {
namespace {

// Keys and texts cross to the page as bytes (hex), so that no byte is changed on the way.
std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

bool unhex(const std::string& text, std::string& out) {
  if (text.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    auto v = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    int hi = v(text[i]), lo = v(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

EM_JS(void, pagePut, (const char* key, int isInt, int number, const char* text), {
  if (Module.kickrollJournalPut)
    Module.kickrollJournalPut(UTF8ToString(key), isInt, number, UTF8ToString(text));
});
EM_JS(void, pageEnd, (), {
  if (Module.kickrollJournalEnd) Module.kickrollJournalEnd();
});
// One entry a line: "i <hex key> <number>" or "s <hex key> <hex text>".
EM_JS(char*, pageRead, (), {
  var text = Module.kickrollJournalRead ? Module.kickrollJournalRead() : '';
  return text ? allocateUTF8(text) : 0;
});

}  // namespace

bool journaling() {
  return true;
}

void journalPut(const std::string& key, const PrefValue& value) {
  if (const int32_t* i = std::get_if<int32_t>(&value))
    pagePut(hex(key).c_str(), 1, *i, "");
  else
    pagePut(hex(key).c_str(), 0, 0, hex(std::get<std::string>(value)).c_str());
}

void journalEnd() {
  pageEnd();
}

std::vector<std::pair<std::string, PrefValue>> journalPending() {
  std::vector<std::pair<std::string, PrefValue>> out;
  char* text = pageRead();
  if (!text) return out;
  std::string all = text;
  free(text);
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(at, end - at);
    at = end + 1;
    size_t a = line.find(' '), b = a == std::string::npos ? a : line.find(' ', a + 1);
    if (b == std::string::npos || a != 1) continue;
    std::string key, rest = line.substr(b + 1);
    if (!unhex(line.substr(a + 1, b - a - 1), key)) continue;
    if (line[0] == 'i') {
      char* stop = nullptr;
      long long v = std::strtoll(rest.c_str(), &stop, 10);
      if (stop && *stop == 0 && !rest.empty() && v >= INT32_MIN && v <= INT32_MAX)
        out.emplace_back(key, static_cast<int32_t>(v));
    } else if (line[0] == 's') {
      std::string value;
      if (unhex(rest, value)) out.emplace_back(key, value);
    }
  }
  return out;
}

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

/*
 * Typed lookups over one in-memory map, with both setters sharing a single write path that calls
 * changed() only when the stored value differs.
 */
#include "platform/prefs/cached_store.h"

namespace kr {

int32_t CachedPreferenceStore::getInt(const std::string& key, int32_t fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return fallback;
  // Null when the key holds the other kind: a stored string "7" reads as the fallback, not 7.
  const int32_t* v = std::get_if<int32_t>(&it->second);
  return v ? *v : fallback;
}

std::string CachedPreferenceStore::getString(const std::string& key, const std::string& fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return fallback;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : fallback;
}

bool CachedPreferenceStore::hasKey(const std::string& key) const {
  return cache_.count(key) != 0;
}

void CachedPreferenceStore::set(const std::string& key, PrefValue value) {
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    cache_.emplace(key, std::move(value));
  } else {
    if (it->second == value) return;  // same kind and value: nothing to write
    it->second = std::move(value);
  }
  // Comes last, so an override finds the new value already in cache_.
  changed(key);
}

}  // namespace kr

/*
 * Keeps preferences in a map of variants, where a missing key or one of the other kind reads as
 * the caller's fallback.
 */
#include "platform/prefs/memory_store.h"

namespace kr {

int32_t MemoryPreferenceStore::getInt(const std::string& key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int32_t* v = std::get_if<int32_t>(&it->second);
  return v ? *v : fallback;
}

std::string MemoryPreferenceStore::getString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : fallback;
}

bool MemoryPreferenceStore::hasKey(const std::string& key) const {
  return values_.count(key) != 0;
}

void MemoryPreferenceStore::setInt(const std::string& key, int32_t value) {
  // Replaces the kind along with the value: after this, getString on a key that held text gives
  // its fallback.
  values_[key] = value;
}

void MemoryPreferenceStore::setString(const std::string& key, const std::string& value) {
  values_[key] = value;
}

std::map<std::string, PrefValue> MemoryPreferenceStore::all() const {
  // A copy, so changing the result leaves the store as it was.
  return values_;
}

}  // namespace kr

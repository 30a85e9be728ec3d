// The cache every preference store reads from and writes to: reads never touch a disk, and a
// write that changes a value tells the store, which decides when (and whether) it reaches a file.
#pragma once
#include <map>
#include <string>

#include "platform/prefs/preference_store.h"

namespace kr {

class CachedPreferenceStore : public PreferenceStore {
 public:
  int32_t getInt(const std::string& key, int32_t fallback) const final;
  std::string getString(const std::string& key, const std::string& fallback) const final;
  bool hasKey(const std::string& key) const final;
  void setInt(const std::string& key, int32_t value) final { set(key, value); }
  void setString(const std::string& key, const std::string& value) final { set(key, value); }
  std::map<std::string, PrefValue> all() const final { return cache_; }

 protected:
  // After a write that changed the cache (a write of the value already there changes nothing).
  virtual void changed(const std::string& key) { (void)key; }
  std::map<std::string, PrefValue> cache_;

 private:
  void set(const std::string& key, PrefValue value);
};

}  // namespace kr

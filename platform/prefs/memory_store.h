// An in-memory preference store for unit tests and for running without a disk: the same contract as
// the SQLite store, but commit() and checkpoint() do nothing and nothing survives the object.
#pragma once
#include <map>
#include <string>

#include "platform/prefs/preference_store.h"

namespace kr {

class MemoryPreferenceStore : public PreferenceStore {
 public:
  int32_t getInt(const std::string& key, int32_t fallback) const override;
  std::string getString(const std::string& key, const std::string& fallback) const override;
  bool hasKey(const std::string& key) const override;
  void setInt(const std::string& key, int32_t value) override;
  void setString(const std::string& key, const std::string& value) override;
  std::map<std::string, PrefValue> all() const override;

  void commit() override {}
  void checkpoint() override {}

 private:
  std::map<std::string, PrefValue> values_;
};

}  // namespace kr

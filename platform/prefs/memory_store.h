// An in-memory preference store for unit tests and for running without a disk: the same contract as
// the SQLite store, but commit() and checkpoint() do nothing and nothing survives the object.
#pragma once
#include "platform/prefs/cached_store.h"

namespace kr {

class MemoryPreferenceStore : public CachedPreferenceStore {
 public:
  void commit() override {}
  void checkpoint() override {}
};

}  // namespace kr

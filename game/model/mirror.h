// The mirror rule: every integer store key has a cross-scene mirror, and every read passes the
// mirror as its default, so an absent key reads as what the mirror holds now.
#pragma once
#include <string>

#include "platform/prefs/preference_store.h"

namespace kr::game {

// Reads the key into the mirror; an absent key leaves the mirror as it is.
inline void load(const PreferenceStore& prefs, const std::string& key, int& mirror) {
  mirror = prefs.getInt(key, mirror);
}
// Reads the key without touching the mirror.
inline int peek(const PreferenceStore& prefs, const std::string& key, int mirror) {
  return prefs.getInt(key, mirror);
}
// Brings the mirror to the value, then writes the mirror under the key.
inline void store(PreferenceStore& prefs, const std::string& key, int& mirror, int value) {
  mirror = value;
  prefs.setInt(key, mirror);
}

}  // namespace kr::game

// The preference store: a persistent map from string keys to 32-bit integers or strings.
// Reads come from memory; writes are kept in memory and made durable by commit().
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace kr {

using PrefValue = std::variant<int32_t, std::string>;

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  // A key holding a string (or nothing) reads as `fallback`: values are never trusted blindly.
  virtual int32_t getInt(const std::string& key, int32_t fallback) const = 0;
  virtual std::string getString(const std::string& key, const std::string& fallback) const = 0;
  virtual bool hasKey(const std::string& key) const = 0;
  virtual void setInt(const std::string& key, int32_t value) = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  // Every stored key, sorted by key.
  virtual std::map<std::string, PrefValue> all() const = 0;

  // Makes this frame's writes durable in one transaction; cheap when nothing changed.
  virtual void commit() = 0;
  // Folds the write-ahead log back into the database (scene changes, pause, quit).
  virtual void checkpoint() = 0;

  // A sentence for the player when progress is not being saved (another copy of the game has the
  // save, the disk is full, the save is from a newer version), or empty while saving works.
  virtual std::string notice() const { return {}; }
};

}  // namespace kr

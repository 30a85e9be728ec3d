// Named access to the game's cross-scene variables ("PlayerCollision.aux"), for the harness's
// `set` and `state`. Each engine owns one; the game binds its variables into it when it is
// installed, and the engine never knows their meaning.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kr {

class VariableRegistry {
 public:
  using Json = nlohmann::ordered_json;

  void bind(const std::string& name, bool& v);
  void bind(const std::string& name, int& v);
  void bind(const std::string& name, float& v);
  void bind(const std::string& name, glm::vec3& v);
  void bind(const std::string& name, std::optional<std::string>& v);

  // Every variable by name, in registration order. Vectors are [x, y, z]; an empty string is null.
  Json all() const;
  // Assigns a JSON value; false and a reason when the name is unknown or the value the wrong type.
  bool set(const std::string& name, const Json& value, std::string& error);
  bool has(const std::string& name) const { return index_.count(name) > 0; }

 private:
  struct Entry {
    std::string name;
    std::function<Json()> get;
    std::function<bool(const Json&)> set;  // false: wrong type
    const char* expected;
  };
  void add(Entry e);
  std::vector<Entry> entries_;
  std::map<std::string, size_t> index_;
};

}  // namespace kr

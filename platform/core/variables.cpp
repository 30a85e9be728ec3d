#include "platform/core/variables.h"

#include <cmath>
#include <limits>

namespace kr {

void VariableRegistry::add(Entry e) {
  auto it = index_.find(e.name);
  if (it != index_.end()) {
    entries_[it->second] = std::move(e);  // bound again under the same name: the last wins
    return;
  }
  index_[e.name] = entries_.size();
  entries_.push_back(std::move(e));
}

void VariableRegistry::bind(const std::string& name, bool& v) {
  add({name, [&v] { return Json(v); },
       [&v](const Json& j) {
         if (!j.is_boolean()) return false;
         v = j.get<bool>();
         return true;
       },
       "true or false"});
}

void VariableRegistry::bind(const std::string& name, int& v) {
  add({name, [&v] { return Json(v); },
       [&v](const Json& j) {
         if (!j.is_number_integer()) return false;
         auto x = j.get<long long>();
         if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) return false;
         v = static_cast<int>(x);
         return true;
       },
       "a 32-bit integer"});
}

void VariableRegistry::bind(const std::string& name, float& v) {
  add({name, [&v] { return Json(v); },
       [&v](const Json& j) {
         if (!j.is_number()) return false;
         v = j.get<float>();
         return std::isfinite(v);
       },
       "a number"});
}

void VariableRegistry::bind(const std::string& name, glm::vec3& v) {
  add({name,
       [&v] {
         return Json::array({v.x, v.y, v.z});
       },
       [&v](const Json& j) {
         if (!j.is_array() || j.size() != 3) return false;
         for (auto& c : j)
           if (!c.is_number()) return false;
         v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
         return true;
       },
       "an array of three numbers"});
}

void VariableRegistry::bind(const std::string& name, std::optional<std::string>& v) {
  add({name, [&v] { return v ? Json(*v) : Json(nullptr); },
       [&v](const Json& j) {
         if (j.is_null()) {
           v.reset();
           return true;
         }
         if (!j.is_string()) return false;
         v = j.get<std::string>();
         return true;
       },
       "a string or null"});
}

VariableRegistry::Json VariableRegistry::all() const {
  Json out = Json::object();
  for (auto& e : entries_) out[e.name] = e.get();
  return out;
}

bool VariableRegistry::set(const std::string& name, const Json& value, std::string& error) {
  auto it = index_.find(name);
  if (it == index_.end()) {
    error = "no cross-scene variable named \"" + name + "\"";
    return false;
  }
  const Entry& e = entries_[it->second];
  if (!e.set(value)) {
    error = "\"" + name + "\" takes " + e.expected + ", not " + value.dump();
    return false;
  }
  return true;
}

}  // namespace kr

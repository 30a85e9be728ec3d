/*
 * Holds a getter and a setter for each named variable, both working through a reference to a
 * variable that lives elsewhere. The bind overloads build these pairs and add files them; all and
 * set then reach the variables only through them. A bound variable must therefore outlive every
 * later read or assignment.
 */
#include "platform/core/variables.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace kr {
namespace {

// A JSON number as a finite float, or nothing (1e39 would become infinity).
std::optional<float> finiteFloat(const VariableRegistry::Json& j) {
  if (!j.is_number()) return std::nullopt;
  double d = j.get<double>();
  // Checked while still a double, because casting a value beyond float's range is undefined.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(d);
}

}  // namespace

void VariableRegistry::add(Entry e) {
  auto it = index_.find(e.name);
  if (it != index_.end()) {
    // Replacing in place keeps the entry's position, so the stored indices and the order of all()
    // still hold.
    entries_[it->second] = std::move(e);  // bound again under the same name: the last wins
    return;
  }
  // Runs before the push, while the size is still the new entry's index and e.name has not been
  // moved away.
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
         // A number written as 3.0 is stored as floating point and is refused here.
         if (!j.is_number_integer()) return false;
         // An unsigned value above the signed range would wrap when read as signed.
         if (j.is_number_unsigned() && j.get<unsigned long long>() > std::numeric_limits<int>::max())
           return false;
         auto x = j.get<long long>();
         // Catches what lies below the range, such as -2147483649, before the cast could change
         // it.
         if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) return false;
         v = static_cast<int>(x);
         return true;
       },
       "a 32-bit integer"});
}

void VariableRegistry::bind(const std::string& name, float& v) {
  add({name, [&v] { return Json(v); },
       [&v](const Json& j) {
         auto f = finiteFloat(j);
         if (f) v = *f;
         return f.has_value();
       },
       "a finite number"});
}

void VariableRegistry::bind(const std::string& name, glm::vec3& v) {
  add({name,
       [&v] {
         return Json::array({v.x, v.y, v.z});
       },
       [&v](const Json& j) {
         if (!j.is_array() || j.size() != 3) return false;
         // Filled aside first, so [1, 2, "x"] fails at the third element and leaves v as it was.
         glm::vec3 out;
         for (int i = 0; i < 3; ++i) {
           auto f = finiteFloat(j[static_cast<size_t>(i)]);
           if (!f) return false;
           out[i] = *f;
         }
         v = out;
         return true;
       },
       "an array of three finite numbers"});
}

void VariableRegistry::bind(const std::string& name, std::optional<std::string>& v) {
  // Null stands for no value in both directions, so what was read can be set back.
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
  // The ordered JSON type keeps insertion order, and each getter reads the variable's present
  // value.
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
  // Each setter checks before it writes, so a refused value leaves the variable unchanged; error
  // is written only on failure.
  if (!e.set(value)) {
    error = "\"" + name + "\" takes " + e.expected + ", not " + value.dump();
    return false;
  }
  return true;
}

}  // namespace kr

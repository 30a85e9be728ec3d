#include "platform/core/build_list.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/load_error.h"

namespace kr {

BuildList BuildList::load(const std::string& folder) {
  std::string file = folder + "/build-list.json";
  std::ifstream in(file);
  if (!in) throw LoadError(file, "", "a readable build list");
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) throw LoadError(file, "", "valid JSON");
  if (!j.is_array()) throw LoadError(file, "", "an array of scene names");
  std::vector<std::string> names;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_string()) throw LoadError(file, "/" + std::to_string(i), "a scene name");
    names.push_back(j[i].get<std::string>());
  }
  return BuildList(folder, std::move(names));
}

std::optional<int> BuildList::indexOf(const std::string& name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return std::nullopt;
}

const std::string* BuildList::nameAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= names_.size()) return nullptr;
  return &names_[static_cast<size_t>(index)];
}

}  // namespace kr

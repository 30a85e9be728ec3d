#include "platform/core/build_list.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "platform/core/json_file.h"
#include "platform/core/load_error.h"

namespace kr {

BuildList BuildList::load(const std::string& folder) {
  std::string file = folder + "/build-list.json";
  auto j = parseJsonFile(file, "a readable build list");
  if (!j.is_array()) throw LoadError(file, "", "an array of scene names");
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (size_t i = 0; i < j.size(); ++i) {
    // Appended, not "/" + ...: GCC 12 at -O2 warns falsely (-Wrestrict) on a literal plus a
    // temporary string.
    std::string at = std::string("/").append(std::to_string(i));
    if (!j[i].is_string() || j[i].get<std::string>().empty()) throw LoadError(file, at, "a scene name");
    std::string name = j[i].get<std::string>();
    for (char c : name)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
        throw LoadError(file, at, "a scene name of letters, digits, '-' and '_'");
    if (!seen.insert(name).second)
      throw LoadError(file, at, "each scene once; \"" + name + "\" is listed twice");
    names.push_back(name);
  }
  // The list and the scene files are one catalogue: a listed scene without a file, or a scene file
  // left off the list, is a mistake found at start rather than at the button that loads it.
  BuildList list(folder, std::move(names));
  for (size_t i = 0; i < list.size(); ++i) {
    std::string sceneFile = list.fileOf(list.names()[i]);
    struct stat st;
    if (::stat(sceneFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(sceneFile.c_str(), R_OK) != 0)
      throw LoadError(file, std::string("/").append(std::to_string(i)),
                      "a scene with a readable file; " + sceneFile + " is not one");
  }
  if (DIR* dir = ::opendir(folder.c_str())) {
    std::string unlisted;
    while (dirent* e = ::readdir(dir)) {
      std::string entry = e->d_name;
      if (entry.size() < 6 || entry.compare(entry.size() - 5, 5, ".json") != 0 || entry == "build-list.json")
        continue;
      std::string stem = entry.substr(0, entry.size() - 5);
      if (!seen.count(stem) && (unlisted.empty() || stem < unlisted)) unlisted = stem;
    }
    ::closedir(dir);
    if (!unlisted.empty())
      throw LoadError(file, "", "every scene file of " + folder + " listed; \"" + unlisted + "\" is not");
  }
  return list;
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

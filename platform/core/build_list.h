// The build list: every scene the game can load, in build-index order, with its file.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kr {

class BuildList {
 public:
  // Reads assets/scenes/build-list.json (an array of scene names); throws LoadError when broken.
  static BuildList load(const std::string& scenesFolder);
  BuildList() = default;
  explicit BuildList(std::string folder, std::vector<std::string> names)
      : folder_(std::move(folder)), names_(std::move(names)) {}

  std::optional<int> indexOf(const std::string& name) const;
  const std::string* nameAt(int index) const;
  std::string fileOf(const std::string& name) const { return folder_ + "/" + name + ".json"; }
  const std::string& folder() const { return folder_; }
  size_t size() const { return names_.size(); }
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::string folder_;
  std::vector<std::string> names_;
};

}  // namespace kr

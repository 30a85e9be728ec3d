// The one error a scene file can raise while loading: it names the file, the JSON path and what
// was expected there.
#pragma once
#include <stdexcept>
#include <string>

namespace kr {

class LoadError : public std::runtime_error {
 public:
  LoadError(const std::string& file, const std::string& jsonPath, const std::string& what)
      : std::runtime_error(file + ": at " + (jsonPath.empty() ? "/" : jsonPath) + ": " + what) {}
};

}  // namespace kr

// The one error a scene file can raise while loading: it names the file, the JSON path and what
// was expected there. Everything in it is printed escaped, so the message stays one line.
#pragma once
#include <stdexcept>
#include <string>

#include "platform/base/printable.h"

namespace kr {

class LoadError : public std::runtime_error {
 public:
  LoadError(const std::string& file, const std::string& jsonPath, const std::string& what)
      : std::runtime_error(printable(file + ": at " + (jsonPath.empty() ? "/" : jsonPath) + ": " + what)) {}
};

}  // namespace kr

// The settings file (assets/settings.json): what a designer tunes without recompiling. It is
// checked once, here: a later reader only ever sees values that passed.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kr {

// Reads and checks `file`. A file that cannot be read or is not a JSON object is an error (false,
// one line in `error`). An unknown key or a bad value is a warning naming the file, the JSON path
// and the default used instead; the value is dropped, so every reader falls back to its default.
bool readSettings(const std::string& file, nlohmann::ordered_json& out, std::string& error,
                  std::vector<std::string>& warnings);

// The same check over settings already in memory (tests, the fuzz target).
void checkSettings(const std::string& file, nlohmann::ordered_json& settings,
                   std::vector<std::string>& warnings);

}  // namespace kr

/*
 * Reduces the settings JSON to the entries that pass a table of rules and turns each one refused
 * into a warning. readSettings parses the file, insists on an object at the top and hands it to
 * checkSettings, which edits it in place: first the top-level keys, then those inside "adverts".
 * The table gives each advert key a predicate and the wording for its warning.
 */
#include "platform/app/settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "platform/base/printable.h"
#include "platform/core/json_file.h"
#include "platform/core/load_error.h"

namespace kr {
namespace {

using Json = nlohmann::ordered_json;

struct Setting {
  const char* key;
  const char* expected;
  std::function<bool(const Json&)> valid;
  const char* fallback;  // what the game uses when the value is missing or bad
};

// Both ends are inclusive: with a maximum of 60, 60 passes and 60.5 does not. is_number() comes
// first because get<double>() throws on a string or an object.
std::function<bool(const Json&)> seconds(double maximum) {
  return [maximum](const Json& v) {
    return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0 &&
           v.get<double>() <= maximum;
  };
}

// A bare JSON number is refused; the identifier must be quoted, 1 to 32 characters long. The
// lambda takes unsigned char because isdigit is undefined for negative values.
bool digits(const Json& v) {
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  return !s.empty() && s.size() <= 32 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool oneOf(const Json& v, std::initializer_list<const char*> names) {
  if (!v.is_string()) return false;
  for (const char* n : names)
    if (v.get_ref<const std::string&>() == n) return true;
  return false;
}

// One bad entry refuses the whole map, and so does an empty object.
bool placements(const Json& v) {
  if (!v.is_object() || v.empty()) return false;
  for (auto& [name, kind] : v.items())
    if (name.empty() || !oneOf(kind, {"interstitial", "rewarded"})) return false;
  return true;
}

// The "adverts" object: the local advert network's settings and the game's identifier.
const std::vector<Setting>& advertSettings() {
  // The last column is only wording for the warning: editing it changes no value in the settings.
  static const std::vector<Setting> table = {
      {"gameId", "a string of digits", digits, "the built-in identifier"},
      {"loadDelay", "seconds from 0 to 60", seconds(60), "1.5"},
      {"interstitialSeconds", "seconds from 0 to 60", seconds(60), "5"},
      {"rewardedSeconds", "seconds from 0 to 120", seconds(120), "15"},
      {"fill", "\"always\", \"never\" or \"fail\"",
       [](const Json& v) {
         return oneOf(v, {"always", "never", "fail"});
       },
       "\"always\""},
      {"placements", "an object mapping each placement to \"interstitial\" or \"rewarded\"", placements,
       "{\"video\": \"interstitial\", \"rewardedVideo\": \"rewarded\"}"},
  };
  return table;
}

// With `replace`, invalid UTF-8 in a value doesn't make dump() throw.
std::string shown(const Json& v) {
  std::string text = v.dump(-1, ' ', false, Json::error_handler_t::replace);
  return text.size() > 80 ? text.substr(0, 80) + "..." : text;
}

}  // namespace

// `settings` must not be a non-empty array, since key() throws on an array's iterator.
void checkSettings(const std::string& file, Json& settings, std::vector<std::string>& warnings) {
  auto warn = [&](const std::string& path, const std::string& what) {
    warnings.push_back(printable(file + ": at " + path + ": " + what));
  };
  // erase() returns the next entry, so only the branch that keeps an entry advances `it`.
  for (auto it = settings.begin(); it != settings.end();) {
    if (it.key() == "adverts") {
      ++it;
      continue;
    }
    warn("/" + it.key(), "unknown setting, ignored (known: adverts)");
    it = settings.erase(it);
  }
  if (!settings.contains("adverts")) return;
  Json& adverts = settings["adverts"];
  if (!adverts.is_object()) {
    // Warn before erasing: `adverts` refers into `settings` and dangles afterwards.
    warn("/adverts", "an object of advert settings, not " + shown(adverts) + "; using the defaults");
    settings.erase("adverts");
    return;
  }
  for (auto it = adverts.begin(); it != adverts.end();) {
    const auto& table = advertSettings();
    auto known =
        std::find_if(table.begin(), table.end(), [&](const Setting& s) { return it.key() == s.key; });
    std::string path = "/adverts/" + it.key();
    if (known == table.end()) {
      std::string names;
      for (const Setting& s : table) names += std::string(names.empty() ? "" : ", ") + s.key;
      warn(path, "unknown advert setting, ignored (known: " + names + ")");
      it = adverts.erase(it);
    } else if (!known->valid(it.value())) {
      // A loadDelay of 90 reads "seconds from 0 to 60, not 90; using 1.5".
      warn(path, std::string(known->expected) + ", not " + shown(it.value()) + "; using " + known->fallback);
      it = adverts.erase(it);
    } else {
      ++it;
    }
  }
}

bool readSettings(const std::string& file, Json& out, std::string& error,
                  std::vector<std::string>& warnings) {
  try {
    out = parseJsonFile(file, "a readable settings file");
  } catch (const LoadError& e) {
    error = e.what();
    return false;
  }
  // `out` already holds the parsed value when this fails, so callers must go by the result.
  if (!out.is_object()) {
    error = printable(file) + ": at /: an object of settings";
    return false;
  }
  checkSettings(file, out, warnings);
  return true;
}

}  // namespace kr

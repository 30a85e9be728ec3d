// Fuzzes the settings reader: any text is refused with one line or checked into settings that the
// local advert network then reads without a complaint of its own.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ads/local_advert_service.h"
#include "platform/app/settings.h"
#include "platform/base/log.h"
#include "platform/core/json_file.h"
#include "platform/core/load_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::ordered_json settings;
  try {
    settings = kr::parseJsonText(text, "settings.json");
  } catch (const kr::LoadError&) {
    return 0;
  }
  if (!settings.is_object()) return 0;
  std::vector<std::string> warnings;
  kr::checkSettings("settings.json", settings, warnings);
  for (const std::string& w : warnings)
    if (w.find('\n') != std::string::npos) __builtin_trap();  // a warning is always one line
  kr::DebugLog log;
  log.setEcho(false);
  kr::LocalAdvertSettings::read(settings, log);
  // What passed the check is what the advert network takes: it finds nothing left to complain of.
  if (!log.takeRecent().empty()) __builtin_trap();
  return 0;
}

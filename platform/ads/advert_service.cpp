// Listener registrations by weak handle, and the names of the results.
#include "platform/ads/advert_service.h"

#include <algorithm>
#include <utility>

namespace kr {

namespace {

// Each result with its name, as the harness and the log spell it.
constexpr std::pair<AdvertResult, const char*> kResultNames[] = {
    {AdvertResult::Failed, "Failed"},
    {AdvertResult::Skipped, "Skipped"},
    {AdvertResult::Finished, "Finished"},
};

}  // namespace

const char* advertResultName(AdvertResult result) {
  for (const auto& [r, name] : kResultNames)
    if (r == result) return name;
  return "unknown";
}

std::optional<AdvertResult> parseAdvertResult(const std::string& text) {
  for (const auto& [r, name] : kResultNames)
    if (text == name) return r;
  return std::nullopt;
}

AdvertService::Registration AdvertService::addListener(AdvertListener& listener) {
  std::erase_if(listeners_, [](const std::weak_ptr<AdvertListener*>& w) { return w.expired(); });
  auto slot = std::make_shared<AdvertListener*>(&listener);
  listeners_.push_back(slot);
  return Registration(std::move(slot));
}

void AdvertService::forEachListener(const std::function<void(AdvertListener&)>& call) {
  // A copy: a callback may register another listener.
  std::vector<std::weak_ptr<AdvertListener*>> round = listeners_;
  for (auto& weak : round) {
    // Held only for the call: the registration's end makes the next lock fail.
    if (std::shared_ptr<AdvertListener*> slot = weak.lock()) call(**slot);
  }
}

}  // namespace kr

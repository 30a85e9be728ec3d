// Listener registrations by weak handle, and the names of the results.
#include "platform/ads/advert_service.h"

#include <algorithm>

namespace kr {

const char* advertResultName(AdvertResult result) {
  switch (result) {
    case AdvertResult::Failed:
      return "Failed";
    case AdvertResult::Skipped:
      return "Skipped";
    case AdvertResult::Finished:
      return "Finished";
  }
  return "unknown";
}

std::optional<AdvertResult> parseAdvertResult(const std::string& text) {
  for (AdvertResult r : {AdvertResult::Failed, AdvertResult::Skipped, AdvertResult::Finished})
    if (text == advertResultName(r)) return r;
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

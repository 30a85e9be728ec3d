// The advert service the game talks to: register a listener, initialise with the game's identifier
// and test mode, ask whether an advert is ready, show a placement. Its callbacks come on the main
// thread during a frame, never from inside a call the game makes.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kr {

// As the network reports them; the numbers are part of its interface.
enum class AdvertResult { Failed = 0, Skipped = 1, Finished = 2 };

const char* advertResultName(AdvertResult result);
// "Failed", "Skipped" or "Finished"; nothing for any other text.
std::optional<AdvertResult> parseAdvertResult(const std::string& text);

class AdvertListener {
 public:
  virtual ~AdvertListener() = default;
  virtual void onAdvertsReady(const std::string& placement) = 0;
  virtual void onAdvertsError(const std::string& message) = 0;
  virtual void onAdvertStart(const std::string& placement) = 0;
  // The advert closed (or could not be shown). Arrives before the behaviours of the frame in which
  // the advert closed run.
  virtual void onAdvertFinish(const std::string& placement, AdvertResult result) = 0;
};

class AdvertService {
 public:
  // A listener stays registered exactly as long as its registration lives. A listener that keeps
  // its registration as a member is therefore never called once it is destroyed, whenever that is.
  class Registration {
   public:
    Registration() = default;
    bool active() const { return slot_ != nullptr; }
    void reset() { slot_.reset(); }

   private:
    friend class AdvertService;
    explicit Registration(std::shared_ptr<AdvertListener*> slot) : slot_(std::move(slot)) {}
    std::shared_ptr<AdvertListener*> slot_;
  };

  virtual ~AdvertService() = default;

  [[nodiscard]] Registration addListener(AdvertListener& listener);
  // The first call counts; later ones change nothing.
  virtual void initialize(const std::string& gameId, bool testMode) = 0;
  // True when an advert can be shown now.
  virtual bool isReady() const = 0;
  // Shows the advert of that placement; ignored while an advert is on screen. The finish callback
  // follows when it closes.
  virtual void show(const std::string& placement) = 0;

 protected:
  // Calls every listener still registered, oldest first. A listener whose registration ends during
  // the round is not called after that.
  void forEachListener(const std::function<void(AdvertListener&)>& call);

 private:
  std::vector<std::weak_ptr<AdvertListener*>> listeners_;
};

}  // namespace kr

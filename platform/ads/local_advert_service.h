// The local advert service, our stand-in network: it fills after a load delay and shows its adverts
// full-screen over the game through the engine's overlay hook. "interstitial" adverts can be closed
// after a few seconds; "rewarded" ones count down to the reward and can be skipped.
#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/advert_service.h"
#include "platform/core/overlay.h"

namespace kr {

class DebugLog;
class Engine;

struct LocalAdvertSettings {
  enum class Fill { Always, Never, Fail };  // fill after the load; never fill; fill but fail to play
  enum class Kind { Interstitial, Rewarded };

  float loadDelay = 1.5f;            // seconds from initialisation to the first ready advert
  float interstitialSeconds = 5.0f;  // before an interstitial can be closed
  float rewardedSeconds = 15.0f;     // a rewarded advert's length
  Fill fill = Fill::Always;
  std::map<std::string, Kind> placements = {{"video", Kind::Interstitial}, {"rewardedVideo", Kind::Rewarded}};

  // Reads the "adverts" object of the settings file. A missing value keeps its default; a bad one
  // keeps it too and is logged.
  static LocalAdvertSettings read(const nlohmann::ordered_json& settings, DebugLog& log);
};

class LocalAdvertService : public AdvertService, public Overlay {
 public:
  LocalAdvertService(Engine& engine, LocalAdvertSettings settings);

  void initialize(const std::string& gameId, bool testMode) override;
  bool isReady() const override;
  void show(const std::string& placement) override;

  bool step(float unscaledDelta, const Input& input) override;
  void draw(std::vector<UiDraw>& ui) const override;

  // Automation (the harness's `ads` commands). Readiness from now on, whatever the load and the
  // fill say; and the result the next advert reports: Failed fails to play it, Skipped and Finished
  // close it after its first frame on screen.
  void forceReady(bool ready) { forcedReady_ = ready; }
  void scriptNextResult(AdvertResult result) { scripted_ = result; }
  // Placements put on screen since the last call.
  std::vector<std::string> takeShown();

  bool onScreen() const { return showing_ && !showing_->failing && !showing_->closed; }
  bool covering() const override { return onScreen(); }
  const LocalAdvertSettings& settings() const { return settings_; }

 private:
  struct Showing {
    std::string placement;
    LocalAdvertSettings::Kind kind = LocalAdvertSettings::Kind::Interstitial;
    std::optional<AdvertResult> scripted;
    std::string failure;  // why it could not be played; empty when it is on screen
    bool failing = false;
    bool closed = false;  // closed in this frame: still counts as on screen until the next one
    float elapsed = 0;    // unscaled seconds on screen
    float savedTimeScale = 1;
    int product = 0;
    int pressedPointer = -1;  // a finger that went down on the close or skip button
  };

  void load(float delta);
  std::optional<AdvertResult> answer(Showing& s, const Input& input);
  bool buttonLive(const Showing& s) const;
  void close(Showing& s, AdvertResult result);
  void deliver();

  Engine& engine_;
  LocalAdvertSettings settings_;
  bool initialized_ = false;
  bool testMode_ = false;
  bool refused_ = false;  // the game identifier was not one the network serves
  bool loaded_ = false;
  bool toldReady_ = false;
  float loading_ = 0;
  std::optional<bool> forcedReady_;
  std::optional<AdvertResult> scripted_;
  std::optional<Showing> showing_;
  int nextProduct_ = 0;
  std::vector<std::string> shown_;
  std::vector<std::function<void(AdvertListener&)>> pending_;  // delivered at the next step
};

}  // namespace kr

// The local advert service: loading, the placements' two kinds of advert, what the player presses,
// and what the game is told. While an advert is on screen the game's time stands still and its
// sound is paused; both come back as they were when it closes.
#include "platform/ads/local_advert_service.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/ads/advert_pictures.h"
#include "platform/core/engine.h"

namespace kr {
namespace {

using Json = nlohmann::ordered_json;
using Kind = LocalAdvertSettings::Kind;
using Fill = LocalAdvertSettings::Fill;

// A stream writes 60 as "60", where std::to_string would put "60.000000" in the log line.
std::string number(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// On entry out holds the default, and a refused value leaves it there: with a maximum of 60, 75 or
// "5" is logged and out keeps its value, while 0 and 60 are both accepted.
void readSeconds(const Json& adverts, const char* key, float maximum, float& out, DebugLog& log) {
  if (!adverts.contains(key)) return;
  const Json& v = adverts[key];
  if (v.is_number() && v.get<double>() >= 0 && v.get<double>() <= maximum) {
    out = v.get<float>();
    return;
  }
  log.write(std::string("The advert setting \"") + key + "\" must be seconds from 0 to " + number(maximum) +
            ", not " + v.dump() + "; the local adverts use " + number(out) + ".");
}

// The words of the "fill" and "placements" settings.
constexpr std::pair<const char*, Fill> kFillNames[] = {
    {"always", Fill::Always}, {"never", Fill::Never}, {"fail", Fill::Fail}};
constexpr std::pair<const char*, Kind> kKindNames[] = {{"interstitial", Kind::Interstitial},
                                                       {"rewarded", Kind::Rewarded}};

// The value a table gives a setting's word; none for a word it does not hold or not a string.
template <class E, size_t N>
std::optional<E> named(const std::pair<const char*, E> (&table)[N], const Json& word) {
  // Tested first because get<std::string>() throws on a JSON value that is not a string.
  if (!word.is_string()) return std::nullopt;
  for (const auto& [name, value] : table)
    if (word.get<std::string>() == name) return value;
  return std::nullopt;
}

bool allDigits(const std::string& s) {
  // all_of is true for an empty string, hence the separate test. The unsigned char parameter
  // matters, since isdigit is undefined for negative char values.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

LocalAdvertSettings LocalAdvertSettings::read(const Json& settings, DebugLog& log) {
  LocalAdvertSettings s;
  if (!settings.is_object() || !settings.contains("adverts")) return s;
  const Json& a = settings["adverts"];
  if (!a.is_object()) {
    log.write("The \"adverts\" setting must be an object, not " + a.dump() +
              "; the local adverts use their defaults.");
    return s;
  }
  readSeconds(a, "loadDelay", 60, s.loadDelay, log);
  readSeconds(a, "interstitialSeconds", 60, s.interstitialSeconds, log);
  readSeconds(a, "rewardedSeconds", 120, s.rewardedSeconds, log);
  if (a.contains("fill")) {
    const Json& f = a["fill"];
    if (auto fill = named(kFillNames, f))
      s.fill = *fill;
    else
      log.write("The advert setting \"fill\" must be \"always\", \"never\" or \"fail\", not " + f.dump() +
                "; the local adverts always fill.");
  }
  if (a.contains("placements")) {
    const Json& p = a["placements"];
    // Collected apart from s.placements, so one bad entry discards the whole table and the
    // defaults stay: {"video": "interstitial", "bonus": "banner"} changes nothing.
    std::map<std::string, Kind> read;
    bool good = p.is_object() && !p.empty();
    for (auto it = p.begin(); good && it != p.end(); ++it) {
      if (auto kind = named(kKindNames, *it))
        read[it.key()] = *kind;
      else
        good = false;
    }
    if (good)
      s.placements = std::move(read);
    else
      log.write(
          "The advert setting \"placements\" must map each placement to \"interstitial\" or \"rewarded\", "
          "not " +
          p.dump() + "; the local adverts keep \"video\" and \"rewardedVideo\".");
  }
  return s;
}

LocalAdvertService::LocalAdvertService(Engine& engine, LocalAdvertSettings settings)
    : engine_(engine), settings_(std::move(settings)) {}

void LocalAdvertService::initialize(const std::string& gameId, bool testMode) {
  if (initialized_) return;
  // Set before the identifier is checked, so a refused first call is final and a later one with a
  // good identifier changes nothing.
  initialized_ = true;
  testMode_ = testMode;
  if (!allDigits(gameId)) {
    refused_ = true;
    std::string message =
        "The advert network does not know the game identifier \"" + gameId + "\"; no adverts will be shown.";
    engine_.log().write(message);
    pending_.push_back([message](AdvertListener& l) { l.onAdvertsError(message); });
  }
}

bool LocalAdvertService::isReady() const {
  if (!initialized_ || refused_) return false;
  // A forced answer overrides the loading and the fill setting, but not a missing initialize or a
  // refused identifier.
  if (forcedReady_) return *forcedReady_;
  return loaded_ && settings_.fill != Fill::Never;
}

// Decides the outcome but calls no listener: it fills a Showing and leaves the rest to step. A
// failure text marks a show that never reaches the screen, so time and sound are touched only in
// the last branch. A scripted result is used up by the first show that gets past the placement and
// readiness tests.
void LocalAdvertService::show(const std::string& placement) {
  if (showing_) return;  // one advert at a time; the game asks every frame while it wants one
  Showing s;
  s.placement = placement;
  auto kind = settings_.placements.find(placement);
  if (kind == settings_.placements.end()) {
    s.failure = "The advert network has no placement \"" + placement + "\"; nothing was shown.";
  } else if (!isReady()) {
    s.failure = "No advert was ready for \"" + placement + "\"; nothing was shown.";
  } else if (scripted_ == AdvertResult::Failed || (!scripted_ && settings_.fill == Fill::Fail)) {
    s.failure = "The advert for \"" + placement + "\" could not be played; the game was told it failed.";
    scripted_.reset();
  } else {
    s.kind = kind->second;
    s.scripted = scripted_;
    scripted_.reset();
    s.product = nextProduct_++;
    // Read before the scale is set to 0, so close can give back the game's own value.
    s.savedTimeScale = engine_.time().timeScale();
    engine_.time().setTimeScale(0);
    engine_.audio().pauseAll();
    shown_.push_back(placement);
    pending_.push_back([placement](AdvertListener& l) { l.onAdvertStart(placement); });
  }
  s.failing = !s.failure.empty();
  showing_ = std::move(s);
}

// Runs one frame: loading, the current show, then delivery of everything queued. Returns true
// while an advert holds the screen, including the frame in which it closes, and false for a failed
// show. delta has to be real seconds, because show sets the time scale to 0 and a scaled delta
// would never move the countdown.
bool LocalAdvertService::step(float delta, const Input& input) {
  // An advert that closed last frame kept shows away until that frame's behaviours had run.
  if (showing_ && showing_->closed) showing_.reset();
  load(delta);
  bool held = false;
  if (showing_) {
    Showing& s = *showing_;
    if (s.failing) {
      engine_.log().write(s.failure);
      std::string message = s.failure;
      pending_.push_back([message](AdvertListener& l) { l.onAdvertsError(message); });
      std::string placement = s.placement;
      pending_.push_back(
          [placement](AdvertListener& l) { l.onAdvertFinish(placement, AdvertResult::Failed); });
      s.closed = true;
    } else {
      held = true;
      std::optional<AdvertResult> result = s.scripted;
      if (!result) {
        s.elapsed += delta;
        result = answer(s, input);
      }
      if (result) close(s, *result);
    }
  }
  deliver();
  return held;
}

void LocalAdvertService::load(float delta) {
  if (initialized_ && !loaded_) {
    loading_ += delta;
    loaded_ = loading_ >= settings_.loadDelay;
  }
  // Only the change from not ready to ready is announced, once per placement; toldReady_ is
  // updated on every step, so losing readiness and regaining it announces again.
  bool ready = isReady();
  if (ready && !toldReady_)
    for (auto& [placement, kind] : settings_.placements) {
      std::string name = placement;
      pending_.push_back([name](AdvertListener& l) { l.onAdvertsReady(name); });
    }
  toldReady_ = ready;
}

bool LocalAdvertService::buttonLive(const Showing& s) const {
  return s.kind == Kind::Rewarded || s.elapsed >= settings_.interstitialSeconds;
}

// A press counts when the same pointer goes down and up inside the button. Going down before the
// button is live is not remembered: with interstitialSeconds at 5, a finger put down at 4.9 and
// lifted at 5.1 closes nothing.
std::optional<AdvertResult> LocalAdvertService::answer(Showing& s, const Input& input) {
  bool rewarded = s.kind == Kind::Rewarded;
  // Closing a watched interstitial counts as watching it; leaving a rewarded one early is a skip.
  AdvertResult pressed = rewarded ? AdvertResult::Skipped : AdvertResult::Finished;
  UiRect button = ads::advertButtonRect(rewarded, engine_.screen());
  for (const PointerEvent& e : input.pointers) {
    if (e.type == PointerEvent::Type::Down && buttonLive(s) && button.contains(e.x, e.y))
      s.pressedPointer = e.id;
    if (e.type == PointerEvent::Type::Up && e.id == s.pressedPointer) {
      s.pressedPointer = -1;
      if (button.contains(e.x, e.y)) return pressed;
    }
  }
  if (input.backRequested && buttonLive(s)) return pressed;
  // Checked last, so a release on the button in the frame the countdown ends still gives Skipped.
  if (rewarded && s.elapsed >= settings_.rewardedSeconds) return AdvertResult::Finished;
  return std::nullopt;
}

void LocalAdvertService::close(Showing& s, AdvertResult result) {
  // Restored before the finish call is delivered, so a time scale that a listener sets there is
  // not overwritten.
  engine_.time().setTimeScale(s.savedTimeScale);
  engine_.audio().resumeAll();
  std::string placement = s.placement;
  pending_.push_back([placement, result](AdvertListener& l) { l.onAdvertFinish(placement, result); });
  s.closed = true;
}

// The queue is swapped out first, because a listener may call initialize or show and so add to
// pending_, which would invalidate the loop's iterators. Such additions wait for the next step.
void LocalAdvertService::deliver() {
  std::vector<std::function<void(AdvertListener&)>> calls;
  calls.swap(pending_);
  for (auto& call : calls) forEachListener(call);
}

void LocalAdvertService::draw(std::vector<UiDraw>& ui) const {
  if (!onScreen()) return;
  const Showing& s = *showing_;
  ads::AdvertPicture picture;
  picture.rewarded = s.kind == Kind::Rewarded;
  picture.product = s.product;
  picture.elapsed = s.elapsed;
  picture.length = picture.rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
  picture.testMode = testMode_;
  ads::drawAdvert(picture, engine_.screen(), ui);
}

// Hands over the placements shown since the last call and empties the list; failed shows are never
// in it.
std::vector<std::string> LocalAdvertService::takeShown() {
  std::vector<std::string> out;
  out.swap(shown_);
  return out;
}

}  // namespace kr

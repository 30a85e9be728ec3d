/*
 * Runs the show on the level-complete panel. Loading picks the region that lists this scene,
 * activation counts the coins and saves the stars' laid-out rectangles, and update waits for the
 * panel to open. The first frame that finds it open calls begin, which fixes the result and starts
 * the effects; later frames advance a clock from which showStars works out each star afresh.
 */
#include "game/progression/FinishMoment.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/model/decimal_text.h"
#include "game/model/next_run.h"
#include "game/run/Burst.h"
#include "game/run/CoinPickup.h"
#include "game/run/RunRecord.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

// A coin of the course: "Coin" alone or followed by digits, spaces or brackets ("Coin12", "Coin (3)").
bool isCoin(const std::string& name) {
  // A name shorter than four characters simply fails to match here, so the loop can start at 4.
  if (name.compare(0, 4, "Coin") != 0) return false;
  for (size_t i = 4; i < name.size(); ++i) {
    const char c = name[i];
    // "CoinPickup" fails at its P. The cast matters because isdigit is undefined for negative char
    // values.
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == ' ' || c == '(' || c == ')')) return false;
  }
  return true;
}

}  // namespace

void FinishMoment::describe(TypeBuilder<FinishMoment>& t) {
  t.field("panel", &FinishMoment::panel);
  t.field("stars", &FinishMoment::stars);
  t.field("resultText", &FinishMoment::resultText);
  t.field("confetti", &FinishMoment::confetti);
  t.field("audioSource", &FinishMoment::audioSource);
  t.field("levelEnd", &FinishMoment::levelEnd);
  t.field("earnedColor", &FinishMoment::earnedColor);
  t.field("emptyColor", &FinishMoment::emptyColor);
  t.field("starsStart", &FinishMoment::starsStart);
  t.field("starGap", &FinishMoment::starGap);
  t.field("regions", &FinishMoment::regions);
  t.field("record", &FinishMoment::record);
  t.field("newBest", &FinishMoment::newBest);
}

void FinishMoment::resolve(const BindContext& c) {
  // Extends the JSON path, so a failure points at the exact entry that is wrong.
  auto at = [&](const std::string& path) { return BindContext{c.file, c.path + path, c.scene, c.engine}; };
  if (!regions.is_object()) at("/regions").fail("an object of regions");
  for (auto it = regions.begin(); it != regions.end(); ++it) {
    const std::string path = "/regions/" + it.key();
    const Json& r = it.value();
    if (!r.is_object() || !r.contains("levels") || !r["levels"].is_array())
      at(path).fail("a region {\"levels\": [...], \"colors\": [...], \"sound\": \"clip\"}");
    bool mine = false;
    for (const Json& level : r["levels"]) mine = mine || (level.is_string() && level == c.scene.name());
    // The search goes on after a match, so that a second region naming this level is caught below.
    // Colours and sound are read only for the matching region.
    if (!mine) continue;
    if (!region_.empty()) at(path).fail("a level in one region only; it is in " + region_ + " too");
    region_ = it.key();
    if (r.contains("colors")) {
      if (!r["colors"].is_array() || r["colors"].empty()) at(path + "/colors").fail("an array of colours");
      for (size_t i = 0; i < r["colors"].size(); ++i)
        regionColors_.push_back(readColor(r["colors"][i], at(path + "/colors/" + std::to_string(i))));
    }
    if (r.contains("sound")) {
      // Reported by its own name, as the harness lists the sounds played.
      const std::string name = r["sound"].is_string() ? r["sound"].get<std::string>() : "";
      regionSound_ = readClip(r["sound"], at(path + "/sound"), name);
      hasRegionSound_ = true;
    }
  }
}

int FinishMoment::starsFor(int collected, int total) {
  if (total <= 0) return 3;  // a course without coins: finishing is all there is
  // The cast avoids integer division, and the clamp holds odd counts within 0 to 1. Of 30 coins,
  // 27 earn three stars, 20 earn two, 10 earn one and 9 none.
  const double share = std::clamp(static_cast<double>(collected) / total, 0.0, 1.0);
  return share >= 0.9 ? 3 : share >= 2.0 / 3.0 ? 2 : share >= 1.0 / 3.0 ? 1 : 0;
}

void FinishMoment::onActivate() {
  coinsInLevel_ = 0;
  if (Scene* scene = engine().scene())
    for (auto& o : scene->objects())
      if (isCoin(o->name()) && !o->markedForDestroy()) ++coinsInLevel_;
  for (Image* s : stars) {
    // showStars overwrites each rect, so the full size is kept here. A null star still gets an
    // entry, which keeps the two lists in step.
    starRects_.push_back(s ? s->rect : UiRect{});
    if (s) s->color.a = 0;
  }
}

void FinishMoment::update() {
  if (!panel) return;
  if (!shown_) {
    if (panel->activeInHierarchy()) begin();
    return;
  }
  time_ += engine().time().delta();
  showStars(time_);
  // One gap after the last star starts: three stars at the default timings give 0.45 + 3 * 0.18 =
  // 0.99 seconds.
  const float allIn = starsStart + starGap * static_cast<float>(stars.size());
  if (!sounded_ && time_ >= allIn) {
    sounded_ = true;
    if (audioSource) audioSource->playOneShot(levelEnd);
  }
}

void FinishMoment::begin() {
  shown_ = true;
  time_ = 0;
  const NextRun run(engine());
  // The tally is in coin value, while coinsInLevel_ counts objects, so it is divided by the value
  // of one coin before the two are compared.
  const int runCoins = run.tally() / CoinPickup::kValue;
  earned_ = starsFor(runCoins, coinsInLevel_);
  if (resultText)
    resultText->text = decimalText(run.tally()) + " coins    " + decimalText(run.score()) + " m";
  if (confetti) {
    // Set before Emit, so that this burst already has the region's colours.
    if (!regionColors_.empty()) confetti->colors = regionColors_;
    confetti->Emit();
  }
  if (hasRegionSound_ && audioSource) audioSource->playOneShot(regionSound_);
  // The run is offered to the record even when there is no newBest object to show.
  if (record && record->finish(earned_) && newBest) newBest->setActive(true);
  showStars(0);
}

void FinishMoment::showStars(float t) {
  for (size_t i = 0; i < stars.size() && i < starRects_.size(); ++i) {
    Image* star = stars[i];
    if (!star) continue;
    // Each star pops: grows past its size and settles, a little after the one before it.
    const float local = t - starsStart - starGap * static_cast<float>(i);
    float size = 0;
    if (local > 0) {
      // Ease out with an overshoot: 0 at the start, about 1.1 on the way, 1 at the end.
      const float u = std::min(local / 0.25f, 1.0f) - 1.0f;
      constexpr float kBack = 1.70158f;
      // u runs from -1 to 0 over a quarter of a second. At -1 the terms cancel to 0, at -0.5 the
      // size is about 1.09, and at 0 it is exactly 1.
      size = 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    const UiRect& r = starRects_[i];
    const float w = r.w * size, h = r.h * size;
    // Scales about the centre: at half size a star 100 wide is 50 wide and moves right by 25.
    star->rect = {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
    star->color = static_cast<int>(i) < earned_ ? earnedColor : emptyColor;
    // The colour just assigned brings its own alpha, so a star whose turn has not come is hidden
    // again.
    if (local <= 0) star->color.a = 0;
  }
}

}  // namespace kr::game

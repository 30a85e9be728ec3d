// The level-complete panel's show: when the panel opens, stars pop in one after another, earned by
// the share of the level's coins this run collected (a third, two thirds, nine in ten), the run's
// coins and distance show beneath them, confetti falls around the ball and the level's fanfare
// plays once the stars are in. The coins of the level are counted when the level starts.
//
// Each region finishes in its own way: `regions` names, for a region, its levels, its confetti's
// colours and its local sound, which plays as the confetti falls ({"snow": {"levels": ["Russia"],
// "colors": ["#ffffff"], "sound": "finishSnow"}}). A level of no region keeps the confetti's own.
// When the panel opens the run is offered to the country's records; a new best shows "New best".
#pragma once
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/type_registry.h"

namespace kr::game {

class Burst;
class RunRecord;

class FinishMoment : public Behaviour {
 public:
  static void describe(TypeBuilder<FinishMoment>& t);

  void resolve(const BindContext& context) override;
  void onActivate() override;
  void update() override;

  // Stars earned for collecting `collected` of `total` coins: 0 to 3.
  static int starsFor(int collected, int total);

  Object* panel = nullptr;  // the level-complete panel; the show starts when it opens
  std::vector<Image*> stars;
  Label* resultText = nullptr;
  Burst* confetti = nullptr;
  SoundSource* audioSource = nullptr;
  Clip levelEnd;
  glm::vec4 earnedColor{1.0f, 0.82f, 0.25f, 1.0f};
  glm::vec4 emptyColor{0.05f, 0.2f, 0.2f, 0.45f};
  float starsStart = 0.45f;  // seconds after the panel opens
  float starGap = 0.18f;
  Json regions = Json::object();
  RunRecord* record = nullptr;  // offered the finished run; a new best shows `newBest`
  Object* newBest = nullptr;

  // This level's region, or empty.
  const std::string& region() const { return region_; }

  int coinsInLevel() const { return coinsInLevel_; }
  int earned() const { return earned_; }

 private:
  void begin();
  void showStars(float t);
  int coinsInLevel_ = 0;
  int earned_ = 0;
  bool shown_ = false;
  bool sounded_ = false;
  float time_ = 0;
  std::vector<UiRect> starRects_;
  std::string region_;
  std::vector<glm::vec4> regionColors_;
  Clip regionSound_;
  bool hasRegionSound_ = false;
};

}  // namespace kr::game

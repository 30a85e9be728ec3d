// The game's own records, kept beside the progress: the best run of each country (its distance,
// coins and stars, and the path of the ball for a ghost to follow). Keys of their own, named after
// the country ("bestRunRomaniaScore", "bestRunRomaniaCoins", "bestRunRomaniaStars",
// "bestRunRomaniaGhost"), and no mirror variables: the store alone holds them. The only code that
// writes those keys.
#pragma once
#include <optional>
#include <string>

namespace kr {
class Engine;
}

namespace kr::game {

struct BestRun {
  int score = 0;      // whole units of distance
  int coins = 0;      // the run's tally
  int stars = 0;      // 0 to 3
  std::string ghost;  // the ball's path, in the ghost's own text form
};

class Records {
 public:
  explicit Records(Engine& engine) : engine_(engine) {}

  // The key of one part of a country's best run ("Score", "Coins", "Stars", "Ghost").
  static std::string key(const std::string& country, const char* part);

  // The country's best run, or none before its first recorded run.
  std::optional<BestRun> best(const std::string& country) const;
  // Keeps `run` as the country's best run.
  void keep(const std::string& country, const BestRun& run);

 private:
  Engine& engine_;
};

}  // namespace kr::game

// The country select screen: which of the 18 country buttons can be pressed and which shows the
// unlock price, and the 18 country handlers, one procedure bound over the country table.
#pragma once
#include <vector>

#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class CountrySelect : public Behaviour {
 public:
  static void describe(TypeBuilder<CountrySelect>& t);

  void onActivate() override;
  // The handler of the country of that order index ("Romania" is 0): starts its level, or offers
  // the unlock when it is the next country and still closed.
  void choose(int orderIndex);

  SceneFader* sceneFader = nullptr;
  std::vector<Button*> levelButtons;  // by order index
  std::vector<Label*> costToUnlock;   // by order index; only the next country's is shown
  // By order index: the country's best run ("3/3 stars, 120 coins"; "412 m, 40 coins" for a run
  // that did not finish), empty before the first.
  std::vector<Label*> bestRuns;
  // Optional, by order index: a padlock drawn over each button that cannot be pressed.
  std::vector<Object*> lockBadges;
};

}  // namespace kr::game

/*
 * Sets up the country buttons from the stored progress when the screen activates, then sends a
 * press either to the level or to the unlock offer. Activation settles which buttons can be
 * pressed before it draws the padlocks, because those follow the buttons' state. The lists are
 * matched by order index and may differ in length or hold null entries, so each access is guarded.
 */
#include "game/progression/CountrySelect.h"

#include <string>

#include "game/flow/SceneFader.h"
#include "game/flow/navigation.h"
#include "game/model/advert_request.h"
#include "game/model/decimal_text.h"
#include "game/model/progress.h"
#include "game/model/records.h"
#include "game/run/RunRecord.h"
#include "platform/core/engine.h"

namespace kr::game {

void CountrySelect::describe(TypeBuilder<CountrySelect>& t) {
  t.field("sceneFader", &CountrySelect::sceneFader);
  t.field("levelButtons", &CountrySelect::levelButtons);
  t.field("costToUnlock", &CountrySelect::costToUnlock);
  t.field("bestRuns", &CountrySelect::bestRuns);
  t.field("lockBadges", &CountrySelect::lockBadges);
  // Each handler is named after its country and captures its own copy of i, which must outlive the
  // loop.
  for (int i = 0; i < kCountryCount; ++i)
    t.handler(std::string(kCountries[static_cast<size_t>(i)]), [i](CountrySelect& c) { c.choose(i); });
}

void CountrySelect::onActivate() {
  Progress progress(engine());
  for (Label* cost : costToUnlock) {
    if (!cost) continue;
    cost->text = decimalText(progress.unlockPrice());
    // Hides every price first; the loop below shows only the next country's again.
    cost->object->setActive(false);
  }
  // The scene lays every button out interactable; only the ones beyond the next country close.
  for (size_t i = 0; i < levelButtons.size(); ++i) {
    Button* button = levelButtons[i];
    long long next = Progress::nextAfter(progress.levelReached());
    // With a stored level of 3 the next country is 4: buttons 0 to 4 are left as they are and
    // those from 5 on close.
    if (button && static_cast<long long>(i) > next) button->interactable = false;
    if (static_cast<long long>(i) == next) {
      if (i < costToUnlock.size() && costToUnlock[i]) costToUnlock[i]->object->setActive(true);
      if (button) button->object->setActive(true);
    }
  }
  progress.loadOpenFlags();
  // unlockNext works from the level in memory, so the mirror is refreshed here.
  progress.loadLevelReached();

  for (size_t i = 0; i < lockBadges.size() && i < levelButtons.size(); ++i)
    if (lockBadges[i] && levelButtons[i]) lockBadges[i]->setActive(!levelButtons[i]->interactable);

  const Records records(engine());
  for (size_t i = 0; i < bestRuns.size() && i < kCountries.size(); ++i) {
    if (!bestRuns[i]) continue;
    const std::optional<BestRun> best = records.best(kCountries[i]);
    std::string text;
    if (best && finishedRun(*best))
      text = decimalText(best->stars) + "/3 stars, " + decimalText(best->coins) + " coins";
    else if (best)
      text = decimalText(best->score) + " m, " + decimalText(best->coins) + " coins";
    // Also assigned when there is no record, which clears any text the scene laid out.
    bestRuns[i]->text = text;
  }
}

void CountrySelect::choose(int orderIndex) {
  // Noted before either exit is taken, while this scene is still the active one.
  AdvertRequest(engine()).setReturnScene(engine().activeSceneName());
  // The first country is open without condition.
  Progress progress(engine());
  if (orderIndex > 0) {
    // At level 3, country 4 with flag 0 leads to the offer; with flag 1, or for country 2, the
    // level starts. Countries beyond the next are held back by their closed buttons, not by this
    // test.
    if (progress.orderIndexVariable(orderIndex) == Progress::nextAfter(progress.levelReached()) &&
        progress.openFlag(orderIndex) == 0) {
      static constexpr const Exit& offer = exitNamed("the unlock offer");
      leave(*this, sceneFader, offer);
      return;
    }
  }
  static constexpr const Exit& country = exitNamed("a country button");
  leave(*this, sceneFader, country, kCountries[static_cast<size_t>(orderIndex)]);
}

}  // namespace kr::game

/*
 * Turns the player's crossing of the finish into a win sound, the level-complete call and stored
 * progress. Activation loads two level indices into their mirrors. A trigger entry then writes the
 * scene name into shared state, and this has to come before recordProgress, which picks the
 * country to open by that name. Progress goes through the mirror helpers, which keep memory and
 * store in step.
 */
#include "game/progression/EndTrigger.h"

#include "game/progression/country_table.h"
#include "game/progression/mirror.h"
#include "game/progression/wallet.h"
#include "game/run/GameManager.h"
#include "game/run/PlayerCollision.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {

void EndTrigger::describe(TypeBuilder<EndTrigger>& t) {
  t.field("gameManager", &EndTrigger::gameManager);
  t.field("playerCollision", &EndTrigger::playerCollision);
}

void EndTrigger::onActivate() {
  CrossSceneState& s = state(engine());
  enteredTrigger = false;
  s.EndMenu.scene = engine().activeSceneName();
  load(engine().prefs(), "index", s.CountrySelect.index);
  load(engine().prefs(), "maxIndex", s.CountrySelect.maxIndex);
}

void EndTrigger::onTriggerEnter(Object& other) {
  CrossSceneState& s = state(engine());
  s.EndTrigger.scene = engine().activeSceneName();
  s.EndTrigger.index = engine().activeSceneBuildIndex();
  if (other.tag() != "Player") return;
  // The flag guards only the sound. The steps after it run on each entry by the player, and the
  // open flag tested in recordProgress keeps a repeat from raising the level again.
  if (!enteredTrigger) {
    s.PlayerCollision.playWin = true;
    if (playerCollision) playerCollision->Play();
    enteredTrigger = true;
  }
  if (gameManager) gameManager->CompleteLevel();
  s.EndMenu.buildIndex = engine().activeSceneBuildIndex();
  recordProgress();
}

void EndTrigger::recordProgress() {
  CrossSceneState& s = state(engine());
  PreferenceStore& prefs = engine().prefs();
  auto& c = s.CountrySelect;
  store(prefs, "index", c.index, engine().activeSceneBuildIndex() - dif);
  if (peek(prefs, "index", c.index) > peek(prefs, "maxIndex", c.maxIndex)) {
    store(prefs, "maxIndex", c.maxIndex, peek(prefs, "index", c.index));
    if (peek(prefs, "maxIndex", c.maxIndex) > peek(prefs, "levelReached", c.levelReached))
      store(prefs, "levelReached", c.levelReached, c.maxIndex);
  }
  // The completion chain: finishing a country opens the one after it, once. California ends it.
  for (int i = 0; i + 1 < kCountryCount; ++i) {
    const std::string next = kCountries[static_cast<size_t>(i) + 1];
    int& openFlag = c.reachedBool[static_cast<size_t>(i) + 1];
    // Finishing Russia at build index 14 stores index 1. The match comes at i = 1, so a Germany
    // flag of 0 lifts a levelReached of 1 to 2 and opens Germany.
    if (s.EndTrigger.scene != kCountries[static_cast<size_t>(i)] ||
        peek(prefs, openFlagName(next), openFlag) != 0)
      continue;
    // A hand-edited store may hold the largest integer: the level stays there rather than wrap.
    store(prefs, "levelReached", c.levelReached, saturatingAdd(c.levelReached, 1));
    store(prefs, openFlagName(next), openFlag, 1);
  }
}

}  // namespace kr::game

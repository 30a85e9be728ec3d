#include "game/screens/navigation.h"

#include <climits>

#include "game/screens/SceneFader.h"
#include "game/screens/scene_names.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

void noFader(Behaviour& from) {
  from.engine().log().write(from.typeName() + " on \"" + from.object().name() + "\" in scene \"" +
                            from.engine().activeSceneName() +
                            "\" has no scene fader; the scene was loaded without a fade.");
}

}  // namespace

void fadeTo(Behaviour& from, SceneFader* fader, const std::string& scene) {
  if (fader) return fader->FadeTo(scene);
  noFader(from);
  from.engine().requestLoad(scene);
}

void fadeToIndex(Behaviour& from, SceneFader* fader, int buildIndex) {
  if (fader) return fader->FadeToIndex(buildIndex);
  noFader(from);
  from.engine().requestLoad(buildIndex);
}

std::string returnSceneOrMenu(Engine& engine) {
  const OptionalString& scene = state(engine).RewardedAdsScript.scene;
  return scene && !scene->empty() ? *scene : std::string(scenes::kMenu);
}

void countPress(Engine& engine) {
  int& counter = state(engine).RewardedAdsScript.buttonCounter;
  if (counter < INT_MAX) ++counter;
}

void backToLevels(Behaviour& from, SceneFader* fader) {
  fadeTo(from, fader, scenes::kCountrySelect);
  CrossSceneState& s = state(from.engine());
  s.BackToLevels.PlCheckPAfterPressBack = true;
  s.PlayerCollision.aux = true;
  s.DeathMenuCoins.coinCopy = 0;
  countPress(from.engine());
}

}  // namespace kr::game

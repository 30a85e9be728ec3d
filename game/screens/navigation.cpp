/*
 * Carries out an exit row: leave resolves the destination with targetOf, has load start the change
 * of scene, and then writes the row's effects into the cross-scene state. The order matters in
 * leave, as the target is worked out from that state before the row changes it. Both ways of
 * loading, by fader or directly, are followed by the same state changes.
 */
#include "game/screens/navigation.h"

#include <climits>
#include <variant>

#include "game/screens/SceneFader.h"
#include "game/state/cross_scene_state.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

using Target = std::variant<std::string, int>;  // a scene name or a build index

// The type of the result matters as well as its value: load picks the call by name or by build
// index from what the variant holds.
Target targetOf(Engine& engine, const Exit& exit, const std::string& named) {
  CrossSceneState& s = state(engine);
  switch (exit.to) {
    case To::Scene:
      return std::string(exit.scene);
    case To::Named:
      return named;
    case To::ReturnScene:
      return returnSceneOrMenu(engine);
    case To::ActiveScene:
      return engine.activeSceneName();
    case To::LevelDiedIn:
      return s.RewardedAdsScript.buildIndex;
    case To::LevelFinished:
      return s.EndMenu.buildIndex;
    case To::NextLevel:
      // A build index of INT_MAX has no next one; -1 is refused by the load like any index not listed.
      return s.EndTrigger.index < INT_MAX ? s.EndTrigger.index + 1 : -1;
  }
  // Each case above returns, so this is reached only by a value outside them.
  return std::string(scenes::kMenu);
}

// Returns a pointer into the shared state for leave to set to true; null means the exit raises no
// flag.
bool* flagOf(CrossSceneState& s, Flag flag) {
  switch (flag) {
    case Flag::None:
      return nullptr;
    case Flag::Back:
      return &s.BackToLevels.PlCheckPAfterPressBack;
    case Flag::Restart:
      return &s.PauseMenu.PlCheckPAfterPressRestart;
    case Flag::BackToMenu:
      return &s.PauseMenu.PlCheckPAfterPressBackToMenu;
    case Flag::Replay:
      return &s.Replay.PlCheckPAfterPressReplay;
    case Flag::Continue:
      return &s.RewardedAdsScript.PlCheckPAfterPressContinue;
  }
  return nullptr;
}

void load(Behaviour& from, SceneFader* fader, const Exit& exit, const Target& target) {
  Engine& engine = from.engine();
  // With a fader the function ends here, without asking the engine for a load or closing the
  // buttons itself.
  if (exit.fades && fader) {
    if (auto* name = std::get_if<std::string>(&target))
      fader->FadeTo(*name);
    else
      fader->FadeToIndex(std::get<int>(target));
    return;
  }
  // A row that does not fade takes the direct path as its normal one, so only a missing fader is
  // logged.
  if (exit.fades)
    engine.log().write(from.typeName() + " on \"" + from.object().name() + "\" in scene \"" +
                       engine.activeSceneName() +
                       "\" has no scene fader; the scene was loaded without a fade.");
  bool requested = std::holds_alternative<std::string>(target)
                       ? engine.requestLoad(std::get<std::string>(target))
                       : engine.requestLoad(std::get<int>(target));
  // When requestLoad returns false the buttons are left as they are, so the player can still press
  // one.
  if (requested && engine.scene()) closeButtons(*engine.scene());
}

}  // namespace

void leave(Behaviour& from, SceneFader* fader, const Exit& exit, const std::string& named) {
  Engine& engine = from.engine();
  CrossSceneState& s = state(engine);
  // The one level with no next one: its next button goes back to the country select and leaves
  // the run as it is.
  if (exit.to == To::NextLevel && s.EndMenu.scene == scenes::kNevada) {
    load(from, fader, exit, std::string(scenes::kCountrySelect));
    return;
  }
  load(from, fader, exit, targetOf(engine, exit, named));
  if (exit.counts) countPress(engine);
  if (exit.revives) s.PlayerCollision.aux = true;
  if (exit.resetsCoins) {
    s.DeathMenuCoins.coinCopy = 0;
    s.Run.tallyClosed = true;  // until the next run starts, a coin goes to the wallet alone
  }
  if (bool* flag = flagOf(s, exit.flag)) *flag = true;
  // Declines clears both requests, as it also differs from Keeps in the next test; Keeps clears
  // neither.
  if (exit.request == Request::Declines) s.RewardedAdsScript.rewardCoin = false;
  if (exit.request != Request::Keeps) s.RewardedAdsScript.rewardContinue = false;
}

std::string returnSceneOrMenu(Engine& engine) {
  // A recorded but empty name is treated like none and gives the menu.
  const OptionalString& scene = state(engine).RewardedAdsScript.scene;
  return scene && !scene->empty() ? *scene : std::string(scenes::kMenu);
}

void closeButtons(Scene& scene) {
  for (auto& o : scene.objects())
    if (auto* b = o->uiAs<Button>()) b->interactable = false;
}

void countPress(Engine& engine) {
  int& counter = state(engine).RewardedAdsScript.buttonCounter;
  // Tested before adding, because a signed increment past INT_MAX is undefined.
  if (counter < INT_MAX) ++counter;
}

}  // namespace kr::game

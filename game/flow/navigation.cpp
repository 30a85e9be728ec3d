#include "game/flow/navigation.h"

#include <climits>
#include <variant>

#include "game/flow/SceneFader.h"
#include "game/model/advert_request.h"
#include "game/model/next_run.h"
#include "game/model/progress.h"
#include "game/model/scene_names.h"
#include "platform/core/engine.h"

namespace kr::game {
namespace {

using Target = std::variant<std::string, int>;  // a scene name or a build index

Target targetOf(Engine& engine, const Exit& exit, const std::string& named) {
  switch (exit.to) {
    case To::Scene:
      return std::string(exit.scene);
    case To::Named:
      return named;
    case To::ReturnScene:
      return AdvertRequest(engine).returnSceneOrMenu();
    case To::ActiveScene:
      return engine.activeSceneName();
    case To::LevelDiedIn:
      return NextRun(engine).levelDiedIn();
    case To::LevelFinished:
      return NextRun(engine).levelFinishedOrDiedIn();
    case To::NextLevel: {
      // A build index of INT_MAX has no next one; -1 is refused by the load like any index not listed.
      int finished = Progress(engine).finishLineLevel();
      return finished < INT_MAX ? finished + 1 : -1;
    }
  }
  return std::string(scenes::kMenu);
}

void load(Behaviour& from, SceneFader* fader, const Exit& exit, const Target& target) {
  Engine& engine = from.engine();
  if (exit.fades && fader) {
    if (auto* name = std::get_if<std::string>(&target))
      fader->FadeTo(*name);
    else
      fader->FadeToIndex(std::get<int>(target));
    return;
  }
  if (exit.fades)
    engine.log().write(from.typeName() + " on \"" + from.object().name() + "\" in scene \"" +
                       engine.activeSceneName() +
                       "\" has no scene fader; the scene was loaded without a fade.");
  bool requested = std::holds_alternative<std::string>(target)
                       ? engine.requestLoad(std::get<std::string>(target))
                       : engine.requestLoad(std::get<int>(target));
  if (requested && engine.scene()) closeButtons(*engine.scene());
}

}  // namespace

void leave(Behaviour& from, SceneFader* fader, const Exit& exit, const std::string& named) {
  Engine& engine = from.engine();
  NextRun run(engine);
  AdvertRequest adverts(engine);
  // The one level with no next one: its next button goes back to the country select and leaves
  // the run as it is.
  if (exit.to == To::NextLevel && run.levelStarted() == scenes::kNevada) {
    load(from, fader, exit, std::string(scenes::kCountrySelect));
    return;
  }
  load(from, fader, exit, targetOf(engine, exit, named));
  if (exit.counts) adverts.count();
  if (exit.revives) run.revive();
  if (exit.resetsCoins) run.closeTally();  // until the next run starts, a coin goes to the wallet alone
  switch (exit.flag) {
    case Flag::None:
      break;
    case Flag::Back:
      run.raiseStartOver(StartOver::Back);
      break;
    case Flag::Restart:
      run.raiseStartOver(StartOver::Restart);
      break;
    case Flag::BackToMenu:
      run.raiseStartOver(StartOver::BackToMenu);
      break;
    case Flag::Replay:
      run.raiseStartOver(StartOver::Replay);
      break;
    case Flag::Continue:
      run.offerContinue();
      break;
  }
  if (exit.request == Request::Declines) adverts.endCoins();
  if (exit.request != Request::Keeps) adverts.endContinue();
}

void closeButtons(Scene& scene) {
  for (auto& o : scene.objects())
    if (auto* b = o->uiAs<Button>()) b->interactable = false;
}

}  // namespace kr::game

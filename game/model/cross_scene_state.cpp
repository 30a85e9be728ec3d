#include "game/model/cross_scene_state.h"

#include "game/model/model.h"
#include "platform/core/engine.h"
#include "platform/core/variables.h"

namespace kr::game {
namespace {

struct HeldState : GameState {
  CrossSceneState state;
};

}  // namespace

CrossSceneState& state(Engine& engine) {
  // Only the game installs a state into an engine it runs in, so the cast always holds.
  return static_cast<HeldState&>(*engine.gameState()).state;
}

void installState(Engine& engine) {
  auto held = std::make_unique<HeldState>();
  // The registry keeps references into the state object, which stays in place for the engine's
  // life: assigning a fresh state keeps them valid.
  held->state.visitAll([&](const std::string& name, auto& v) { engine.variables().bind(name, v); });
  engine.setGameState(std::move(held));
}

void installModel(Engine& engine) {
  installState(engine);
}

}  // namespace kr::game

// The screens whose buttons only leave: OptionsMenu, Back, BackToLVLs, BackToLevels, BackToMenu,
// BackToShop, NoWatch, Replay, EndMenu and LevelComplete. One class, registered under each of those
// names with one handler per row of the exit table ("EndMenu.Next"), so the scene files and the
// harness keep every name while the rules live in one table.
#pragma once
#include <functional>
#include <string_view>

#include "game/flow/exits.h"
#include "game/flow/navigation.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

namespace kr::game {

class SceneFader;

class ScreenExit : public Behaviour {
 public:
  // Registers the class under `name` (its field `sceneFader` and the exits "name.Handler").
  static void registerAs(TypeRegistry& types, std::string_view name);

  SceneFader* sceneFader = nullptr;
};

// Binds a handler for every row "owner.Handler" of the exit table, leaving through the
// behaviour's `sceneFader`. Classes with handlers of their own (MainMenu, PlusCoins) call it too.
template <class B>
void describeExits(TypeBuilder<B>& t, std::string_view owner) {
  for (const Exit& e : kExits) {
    auto dot = e.name.find('.');
    if (dot == std::string_view::npos || e.name.substr(0, dot) != owner || e.on) continue;
    std::string_view name = e.name;
    t.handler(std::string(e.name.substr(dot + 1)), std::function<void(B&)>([name](B& b) {
                leave(b, b.sceneFader, exitOn(name, b.engine().activeSceneName()));
              }));
  }
}

}  // namespace kr::game

// The one procedure that leaves a screen by a row of the exit table (exits.h).
#pragma once
#include <string>

#include "game/flow/exits.h"

namespace kr {
class Behaviour;
class Engine;
class Scene;
}  // namespace kr

namespace kr::game {

class SceneFader;

// Runs one row: asks for the load of its target (through `fader` when the row fades; at once, with
// one line in the log, when the screen has no fader, so a broken scene file never strands the
// player), then counts the press and applies the row's effects on the run, the start-over flag
// and the advert requests. The load takes effect after the frame, so the new scene sees them all.
// `named` is the scene of a To::Named row. Once a screen is being left its buttons take no more
// presses (a double tap buys one country, not two).
void leave(Behaviour& from, SceneFader* fader, const Exit& exit, const std::string& named = {});
// A screen being left takes no more presses: its buttons turn non-interactable until it is gone.
void closeButtons(Scene& scene);

}  // namespace kr::game

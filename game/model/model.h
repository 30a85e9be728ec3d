// The game's model: one owner for each concern that outlives a scene, each the only code that
// writes its variables and store keys. Behaviours hold none of it; they call an owner's verbs at
// the moments the game's rules name:
//   wallet.h          the coins owned and the wallet labels' refresh requests
//   progress.h        the progress level, the open countries, the finish line's record
//   next_run.h        the run under way and how the next one starts
//   looks.h           the shop's items: paid for, owned, selected, their costs
//   advert_request.h  the interstitial count, the advert requests, their rewards, the return scene
//   options.h         the player's options, one row each
//   records.h         the best run of each country
// The variables themselves, with the names the harness knows them by, live in
// cross_scene_state.h, which only the model includes.
#pragma once

namespace kr {
class Engine;
}

namespace kr::game {

// Gives the engine a fresh model and binds every variable's name (part of installing the game).
void installModel(Engine& engine);

}  // namespace kr::game

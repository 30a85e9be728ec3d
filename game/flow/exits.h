// Every way out of a screen, one row each: where it goes, whether it counts towards the
// interstitial advert, what it does to the run, which start-over flag it raises, whether it fades
// out through the screen's fader or loads at once, and whether it declines a standing advert
// request. One procedure, leave() in navigation.h, runs every row. A row named "Class.Handler" is
// the handler of that name; the others are ways out that the game's code takes by itself. A handler
// may have a second row for one screen (its last column): there the press does more, as the death
// screen's Menu button, which ends the crashed run where the shop's leaves the run alone.
#pragma once
#include <array>
#include <string_view>

#include "game/model/scene_names.h"

namespace kr::game {

enum class To {
  Scene,          // the scene named in the row
  Named,          // a scene the code names when it leaves (a country button's country)
  ReturnScene,    // RewardedAdsScript.scene, or the main menu while none is recorded
  ActiveScene,    // the scene being left, loaded afresh
  LevelDiedIn,    // build index RewardedAdsScript.buildIndex
  LevelFinished,  // build index EndMenu.buildIndex
  NextLevel,      // build index EndTrigger.index + 1; after "Nevada" the country select, and nothing else
};

// The flag the next level start reads to place the player (none, or one of the five).
enum class Flag { None, Back, Restart, BackToMenu, Replay, Continue };

// What leaving does to a standing advert request.
enum class Request {
  Keeps,
  Declines,      // clears a standing coin and continue request (leaving an advert offer)
  EndsContinue,  // clears a standing continue request (the crashed run is over)
};

struct Exit {
  std::string_view name;
  To to;
  const char* scene;  // for To::Scene
  bool counts;        // one more press towards the interstitial (it stops at the top of the range)
  bool revives;       // PlayerCollision.aux := true: the next run can crash again
  bool resetsCoins;   // DeathMenuCoins.coinCopy := 0: the next run counts its coins from nothing
  Flag flag;
  bool fades;  // through the fader of the screen being left; else loaded at once
  Request request;
  const char* on = nullptr;  // the one screen this row serves; the row without one serves the others
};

namespace exit_columns {
inline constexpr bool Counted = true, NotCounted = false;
inline constexpr bool Revives = true, KeepsAux = false;
inline constexpr bool ResetsCoins = true, KeepsCoins = false;
inline constexpr bool Fades = true, AtOnce = false;
inline constexpr Request Declines = Request::Declines, KeepsRequest = Request::Keeps,
                         EndsContinue = Request::EndsContinue;
}  // namespace exit_columns

// clang-format off
inline constexpr auto kExits = [] {
  using namespace exit_columns;
  using namespace scenes;
  return std::to_array<Exit>({
    // name                          to                 scene                    count       aux       coins        flag              fade    advert request
    {"MainMenu.PlayGame",            To::Scene,         kCountrySelect,          Counted,    KeepsAux, KeepsCoins,  Flag::None,       Fades,  KeepsRequest},
    {"MainMenu.OptionsGame",         To::Scene,         kSettings,               Counted,    KeepsAux, KeepsCoins,  Flag::None,       Fades,  KeepsRequest},
    {"MainMenu.ShopGame",            To::Scene,         kShop,                   Counted,    KeepsAux, KeepsCoins,  Flag::None,       Fades,  KeepsRequest},
    {"OptionsMenu.Back",             To::Scene,         kMenu,                   Counted,    KeepsAux, KeepsCoins,  Flag::None,       Fades,  KeepsRequest},
    // Back is the way out of the offer and advert screens: after a skipped advert it declines.
    {"Back.BackButton",              To::ReturnScene,   nullptr,                 Counted,    KeepsAux, KeepsCoins,  Flag::None,       Fades,  Declines},
    {"BackToLVLs.Back",              To::Scene,         kCountrySelect,          Counted,    Revives,  ResetsCoins, Flag::Back,       Fades,  KeepsRequest},
    {"BackToLevels.Back",            To::Scene,         kCountrySelect,          Counted,    Revives,  ResetsCoins, Flag::Back,       Fades,  KeepsRequest},
    {"BackToMenu.Back",              To::Scene,         kMenu,                   Counted,    Revives,  KeepsCoins,  Flag::None,       Fades,  KeepsRequest},
    // Leaving a crashed run by the death screen's Menu, or by Back after its continue advert was
    // skipped or could not be shown, ends the run as Back to the levels does: the next level starts
    // at its own start with a tally of nothing, and no screen offers the continue again.
    {"BackToMenu.Back",              To::Scene,         kMenu,                   Counted,    Revives,  ResetsCoins, Flag::Back,       Fades,  EndsContinue, kDeathMenu},
    {"Back.BackButton",              To::ReturnScene,   nullptr,                 Counted,    Revives,  ResetsCoins, Flag::Back,       Fades,  Declines,     kSkippedAdContinue},
    {"Back.BackButton",              To::ReturnScene,   nullptr,                 Counted,    Revives,  ResetsCoins, Flag::Back,       Fades,  Declines,     kFailedAdContinue},
    {"BackToShop.Back",              To::Scene,         kShop,                   NotCounted, KeepsAux, KeepsCoins,  Flag::None,       Fades,  KeepsRequest},
    {"PauseMenu.Restart",            To::ActiveScene,   nullptr,                 NotCounted, KeepsAux, ResetsCoins, Flag::Restart,    Fades,  KeepsRequest},
    {"PauseMenu.Menu",               To::Scene,         kMenu,                   Counted,    KeepsAux, ResetsCoins, Flag::BackToMenu, Fades,  KeepsRequest},
    {"EndMenu.Replay",               To::LevelFinished, nullptr,                 NotCounted, Revives,  ResetsCoins, Flag::Restart,    Fades,  KeepsRequest},
    {"EndMenu.Back",                 To::Scene,         kCountrySelect,          Counted,    Revives,  ResetsCoins, Flag::Back,       Fades,  KeepsRequest},
    {"EndMenu.Next",                 To::NextLevel,     nullptr,                 NotCounted, Revives,  ResetsCoins, Flag::Back,       Fades,  KeepsRequest},
    {"Replay.Replaying",             To::LevelDiedIn,   nullptr,                 NotCounted, Revives,  ResetsCoins, Flag::Replay,     Fades,  KeepsRequest},
    // "Watch again" after a skipped coin advert: back to the screen that asked, which asks again.
    {"NoWatch.No",                   To::ReturnScene,   nullptr,                 NotCounted, KeepsAux, KeepsCoins,  Flag::None,       Fades,  KeepsRequest},
    {"PlusCoins.Back",               To::Scene,         kMenu,                   Counted,    KeepsAux, KeepsCoins,  Flag::None,       Fades,  KeepsRequest},
    {"LevelComplete.LoadNextLevel",  To::Scene,         kEndLevelMenu,           Counted,    KeepsAux, KeepsCoins,  Flag::None,       Fades,  KeepsRequest},
    {"GameManager.EndGame",          To::Scene,         kDeathMenu,              Counted,    KeepsAux, KeepsCoins,  Flag::None,       Fades,  KeepsRequest},
    // Ways out the game's code takes by itself.
    {"a crash",                      To::Scene,         kDeathMenu,              Counted,    KeepsAux, KeepsCoins,  Flag::None,       Fades,  KeepsRequest},
    {"a country button",             To::Named,         nullptr,                 NotCounted, KeepsAux, KeepsCoins,  Flag::None,       Fades,  KeepsRequest},
    {"the unlock offer",             To::Scene,         kDoYouUnlock,            NotCounted, KeepsAux, KeepsCoins,  Flag::None,       AtOnce, KeepsRequest},
    {"a country unlocked",           To::Scene,         kCountrySelect,          NotCounted, KeepsAux, KeepsCoins,  Flag::None,       Fades,  KeepsRequest},
    {"too few coins to unlock",      To::Scene,         kNotEnoughMoneyToUnlock, NotCounted, KeepsAux, KeepsCoins,  Flag::None,       Fades,  KeepsRequest},
    {"too few coins to buy",         To::Scene,         kNotEnoughMoneyToBuy,    NotCounted, KeepsAux, KeepsCoins,  Flag::None,       Fades,  KeepsRequest},
    {"coins paid",                   To::ReturnScene,   nullptr,                 NotCounted, KeepsAux, KeepsCoins,  Flag::None,       AtOnce, KeepsRequest},
    {"a continue paid",              To::LevelDiedIn,   nullptr,                 NotCounted, Revives,  KeepsCoins,  Flag::Continue,   AtOnce, KeepsRequest},
    {"no advert for coins",          To::Scene,         kFailedAdShop,           NotCounted, KeepsAux, KeepsCoins,  Flag::None,       AtOnce, KeepsRequest},
    {"no advert for a continue",     To::Scene,         kFailedAdContinue,       NotCounted, KeepsAux, KeepsCoins,  Flag::None,       AtOnce, KeepsRequest},
    {"a coin advert skipped",        To::Scene,         kSkippedAdShop,          NotCounted, KeepsAux, KeepsCoins,  Flag::None,       AtOnce, KeepsRequest},
    {"a continue advert skipped",    To::Scene,         kSkippedAdContinue,      NotCounted, KeepsAux, KeepsCoins,  Flag::None,       AtOnce, KeepsRequest},
  });
}();
// clang-format on

// The row of that name that serves every screen; a name not in the table does not compile where
// it is used as a constant.
consteval const Exit& exitNamed(std::string_view name) {
  for (const Exit& e : kExits)
    if (e.name == name && !e.on) return e;
  throw "no such exit";
}

// The row of that name for the screen `screen`: its own row where it has one, else the common one.
constexpr const Exit& exitOn(std::string_view name, std::string_view screen) {
  for (const Exit& e : kExits)
    if (e.name == name && e.on && screen == e.on) return e;
  for (const Exit& e : kExits)
    if (e.name == name && !e.on) return e;
  return kExits.front();  // not reached: every handler is bound from a row of its own name
}

}  // namespace kr::game

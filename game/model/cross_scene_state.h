// The cross-scene state: every variable that outlives a scene, one copy per engine, written
// `Class.field` (state(engine()).PlayerCollision.aux). Each variable is written once, in a list
// below: its type, its name and its value at launch; the list gives both the member and the
// "Class.field" name the harness knows it by. Tests start afresh with
// `state(engine) = CrossSceneState{}`. Nothing here is persistent.
#pragma once
#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "game/model/country_table.h"
#include "game/model/item_catalogue.h"

namespace kr {
class Engine;
}

namespace kr::game {

using OptionalString = std::optional<std::string>;  // no value until first written

// KR_VARIABLES(LIST) declares the members of one class's list; visitFields() names them.
#define KR_DECLARE_VARIABLE(type, field, launch) type field = launch;
#define KR_NAME_VARIABLE(type, field, launch) visit(#field, field);
#define KR_VARIABLES(LIST)          \
  LIST(KR_DECLARE_VARIABLE)         \
  template <class Visit>            \
  void visitFields(Visit&& visit) { \
    LIST(KR_NAME_VARIABLE)          \
  }

// --- the run ---
#define KR_PLAYER_MOVEMENT(X) X(float, sideForce, 750.0f)
#define KR_PLAYER_COLLISION(X)                             \
  X(bool, aux, true) /* the current run has not crashed */ \
  X(bool, playWin, false)                                  \
  X(bool, playHitBall, false)                              \
  X(bool, playCoinPickUp, false)
#define KR_PLAYER_CHECK_POINT(X) X(bool, pos, false) /* the next start is at the last checkpoint */
#define KR_CHECK_POINT(X) X(glm::vec3, reachedPoint, glm::vec3(0.0f))
#define KR_PLAYING_COINS(X) X(bool, updateCoins, false)
#define KR_SCORE(X) X(int, scoreCopy, 0)
// The game's own records of a run, beside the variables above.
#define KR_RUN(X)                                                                                 \
  X(OptionalString, checkpointLevel, std::nullopt) /* the level whose checkpoint the record is */ \
  X(bool, tallyClosed, false) /* the run's exit has begun: its coins go to the wallet only */
// --- progression ---
#define KR_COUNTRY_SELECT(X) \
  X(int, levelReached, 0)    \
  X(int, index, 0)           \
  X(int, maxIndex, 0)
#define KR_END_TRIGGER(X)                \
  X(OptionalString, scene, std::nullopt) \
  X(int, index, 0)
#define KR_MENU_COINS(X)                                     \
  X(int, copyAllAmountOfCoins, 0) /* the wallet in memory */ \
  X(bool, updateCoins, false)
#define KR_COUNTRY_SELECT_COINS(X) X(bool, updateCoins, false)
#define KR_UNLOCKING_LEVELS(X) X(int, unlockCost, 500) /* coins that open the next country */
// --- screens ---
#define KR_BACK_TO_LEVELS(X) X(bool, PlCheckPAfterPressBack, false)
#define KR_PAUSE_MENU(X)                    \
  X(bool, gameIsPaused, false)              \
  X(bool, PlCheckPAfterPressRestart, false) \
  X(bool, PlCheckPAfterPressBackToMenu, false)
#define KR_REPLAY(X) X(bool, PlCheckPAfterPressReplay, false)
#define KR_END_MENU(X)  \
  X(int, buildIndex, 0) \
  X(OptionalString, scene, std::nullopt)
#define KR_DEATH_MENU_COINS(X) X(int, coinCopy, 0)
// --- adverts ---
#define KR_REWARDED_ADS_SCRIPT(X)            \
  X(int, buttonCounter, 0)                   \
  X(int, buildIndex, 0)                      \
  X(bool, PlCheckPAfterPressContinue, false) \
  X(bool, rewardContinue, false)             \
  X(int, rewardCoins, 100)                   \
  X(bool, rewarding, false)                  \
  X(bool, rewardingCopy, false)              \
  X(bool, rewardCoin, false)                 \
  X(OptionalString, scene, std::nullopt) /* the return scene */
// --- the shop ---
#define KR_PLAYER_COLOR(X) \
  X(int, ColorIndex, 0)    \
  X(int, TextureIndex, 0)  \
  X(int, TrailIndex, 0)
#define KR_BOY_COLOR(X) X(int, ClothesIndex, 0)

struct CrossSceneState {
  struct {
    KR_VARIABLES(KR_PLAYER_MOVEMENT)
  } PlayerMovement;
  struct {
    KR_VARIABLES(KR_PLAYER_COLLISION)
  } PlayerCollision;
  struct {
    KR_VARIABLES(KR_PLAYER_CHECK_POINT)
  } PlayerCheckPoint;
  struct {
    KR_VARIABLES(KR_CHECK_POINT)
  } CheckPoint;
  struct {
    KR_VARIABLES(KR_PLAYING_COINS)
  } PlayingCoins;
  struct {
    KR_VARIABLES(KR_SCORE)
  } Score;
  struct {
    KR_VARIABLES(KR_RUN)
  } Run;

  struct {
    KR_VARIABLES(KR_COUNTRY_SELECT)
    // Open flags and order indices, by order index (play order); their names come from the
    // country table.
    std::array<int, kCountryCount> openFlags = [] {
      std::array<int, kCountryCount> a{};
      a[0] = 1;  // Romania is open from the start
      return a;
    }();
    std::array<int, kCountryCount> orderIndices = [] {
      std::array<int, kCountryCount> a{};
      for (int i = 0; i < kCountryCount; ++i) a[static_cast<size_t>(i)] = i;
      return a;
    }();
  } CountrySelect;
  struct {
    KR_VARIABLES(KR_END_TRIGGER)
  } EndTrigger;
  struct {
    KR_VARIABLES(KR_MENU_COINS)
  } MenuCoins;
  struct {
    KR_VARIABLES(KR_COUNTRY_SELECT_COINS)
  } CountrySelectCoins;
  struct {
    KR_VARIABLES(KR_UNLOCKING_LEVELS)
  } UnlockingLevels;

  struct {
    KR_VARIABLES(KR_BACK_TO_LEVELS)
  } BackToLevels;
  struct {
    KR_VARIABLES(KR_PAUSE_MENU)
  } PauseMenu;
  struct {
    KR_VARIABLES(KR_REPLAY)
  } Replay;
  struct {
    KR_VARIABLES(KR_END_MENU)
  } EndMenu;
  struct {
    KR_VARIABLES(KR_DEATH_MENU_COINS)
  } DeathMenuCoins;

  struct {
    KR_VARIABLES(KR_REWARDED_ADS_SCRIPT)
  } RewardedAdsScript;

  // The shop's families, by catalogue position; their names come from the item catalogue.
  struct Shop {
    // Colour costs (15) and copy flags (32).
    std::array<int, kColourCount> colorCost = [] {
      std::array<int, kColourCount> a{};
      for (int i = 0; i < kColourCount; ++i)
        a[static_cast<size_t>(i)] = costOf(kItems[static_cast<size_t>(i)]);
      return a;
    }();
    std::array<int, kItemCount> copyPurchased = freeItemsOnly();
    static std::array<int, kItemCount> freeItemsOnly() {
      std::array<int, kItemCount> a{};
      for (int i = 0; i < kItemCount; ++i)
        a[static_cast<size_t>(i)] = isFree(kItems[static_cast<size_t>(i)]) ? 1 : 0;
      return a;
    }
  } MatsShop;
  struct {
    std::array<int, kItemCount> purchased = decltype(MatsShop)::freeItemsOnly();
    std::array<int, kItemCount> selected = decltype(MatsShop)::freeItemsOnly();
  } ShopCoins;
  struct {
    KR_VARIABLES(KR_PLAYER_COLOR)
  } PlayerColor;
  struct {
    KR_VARIABLES(KR_BOY_COLOR)
  } BoyColor;

  // Every variable with its "Class.field" name, in declaration order: visit(name, variable).
  template <class Visit>
  void visitAll(Visit&& visit);
};

template <class Visit>
void CrossSceneState::visitAll(Visit&& visit) {
  auto group = [&](const char* owner, auto& variables) {
    variables.visitFields([&](const char* field, auto& v) { visit(std::string(owner) + "." + field, v); });
  };
  group("PlayerMovement", PlayerMovement);
  group("PlayerCollision", PlayerCollision);
  group("PlayerCheckPoint", PlayerCheckPoint);
  group("CheckPoint", CheckPoint);
  group("PlayingCoins", PlayingCoins);
  group("Score", Score);
  group("Run", Run);

  group("CountrySelect", CountrySelect);
  for (const char* country : kOpenFlagOrder)
    visit("CountrySelect." + openFlagName(country),
          CountrySelect.openFlags[static_cast<size_t>(orderIndexOf(country))]);
  for (int i = 0; i < kCountryCount; ++i)
    visit("CountrySelect." + orderIndexName(kCountries[static_cast<size_t>(i)]),
          CountrySelect.orderIndices[static_cast<size_t>(i)]);
  group("EndTrigger", EndTrigger);
  group("MenuCoins", MenuCoins);
  group("CountrySelectCoins", CountrySelectCoins);
  group("UnlockingLevels", UnlockingLevels);

  group("BackToLevels", BackToLevels);
  group("PauseMenu", PauseMenu);
  group("Replay", Replay);
  group("EndMenu", EndMenu);
  group("DeathMenuCoins", DeathMenuCoins);

  group("RewardedAdsScript", RewardedAdsScript);

  for (int i = 0; i < kColourCount; ++i)
    visit("MatsShop." + costKey(kItems[static_cast<size_t>(i)]), MatsShop.colorCost[static_cast<size_t>(i)]);
  for (int i = 0; i < kItemCount; ++i)
    visit("MatsShop." + copyFlagKey(kItems[static_cast<size_t>(i)]),
          MatsShop.copyPurchased[static_cast<size_t>(i)]);
  for (int i = 0; i < kItemCount; ++i)
    visit("ShopCoins." + ownedKey(kItems[static_cast<size_t>(i)]),
          ShopCoins.purchased[static_cast<size_t>(i)]);
  for (int i = 0; i < kItemCount; ++i)
    visit("ShopCoins." + selectedKey(kItems[static_cast<size_t>(i)]),
          ShopCoins.selected[static_cast<size_t>(i)]);
  group("PlayerColor", PlayerColor);
  group("BoyColor", BoyColor);
}

// The state of the game running in this engine.
CrossSceneState& state(Engine& engine);
// Gives the engine a fresh state and binds every variable's name (part of installing the game).
void installState(Engine& engine);

}  // namespace kr::game

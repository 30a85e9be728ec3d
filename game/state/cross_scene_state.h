// The cross-scene state: every variable that outlives a scene, one copy per process, written
// `Class.field` (state().PlayerCollision.aux). Each member's initialiser is its value at launch;
// tests start afresh with `state() = CrossSceneState{}`. Nothing here is persistent.
#pragma once
#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "game/progression/country_table.h"
#include "game/shop/item_catalogue.h"

namespace kr::game {

using OptionalString = std::optional<std::string>;  // no value until first written

struct CrossSceneState {
  struct {
    float sideForce = 750.0f;
  } PlayerMovement;
  struct {
    bool aux = true;  // the current run has not crashed
    bool playWin = false;
    bool playHitBall = false;
    bool playCoinPickUp = false;
  } PlayerCollision;
  struct {
    bool pos = false;  // next level start places the body at the last checkpoint
  } PlayerCheckPoint;
  struct {
    glm::vec3 reachedPoint{0.0f};
  } CheckPoint;
  struct {
    bool updateCoins = false;
  } PlayingCoins;
  struct {
    int scoreCopy = 0;
  } Score;

  struct Countries {
    int levelReached = 0;
    int index = 0;
    int maxIndex = 0;
    // Open flags and order indices, by order index (play order); names come from the country table.
    std::array<int, kCountryCount> reachedBool = [] {
      std::array<int, kCountryCount> a{};
      a[0] = 1;  // Romania is open from the start
      return a;
    }();
    std::array<int, kCountryCount> reachedIndex = [] {
      std::array<int, kCountryCount> a{};
      for (int i = 0; i < kCountryCount; ++i) a[static_cast<size_t>(i)] = i;
      return a;
    }();
  } CountrySelect;
  struct {
    OptionalString scene;
    int index = 0;
  } EndTrigger;
  struct {
    int copyAllAmountOfCoins = 0;  // the wallet in memory
    bool updateCoins = false;
  } MenuCoins;
  struct {
    bool updateCoins = false;
  } CountrySelectCoins;

  struct {
    bool PlCheckPAfterPressBack = false;
  } BackToLevels;
  struct {
    bool gameIsPaused = false;
    bool PlCheckPAfterPressRestart = false;
    bool PlCheckPAfterPressBackToMenu = false;
  } PauseMenu;
  struct {
    bool PlCheckPAfterPressReplay = false;
  } Replay;
  struct {
    int buildIndex = 0;
    OptionalString scene;
  } EndMenu;
  struct {
    int coinCopy = 0;
  } DeathMenuCoins;

  struct {
    int buttonCounter = 0;
    int buildIndex = 0;
    bool PlCheckPAfterPressContinue = false;
    bool rewardContinue = false;
    int rewardCoins = 100;
    bool rewarding = false;
    bool rewardingCopy = false;
    bool rewardCoin = false;
    OptionalString scene;  // the return scene
  } RewardedAdsScript;

  struct Shop {
    // Colour costs (15) and copy flags (32), by catalogue position.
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
    int ColorIndex = 0;
    int TextureIndex = 0;
    int TrailIndex = 0;
  } PlayerColor;
  struct {
    int ClothesIndex = 0;
  } BoyColor;
};

// The one copy of the process.
CrossSceneState& state();

}  // namespace kr::game

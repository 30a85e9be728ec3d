/*
 * Owns the one state object and publishes its variables by name in the VariableRegistry. state()
 * creates the object on first use; a static initialiser at the end calls registerNames once, which
 * binds the variables by reference. Array slots get their names from the country table and the
 * item catalogue, so a name and its slot have to be derived from the same entry.
 */
#include "game/state/cross_scene_state.h"

#include "platform/core/variables.h"

namespace kr::game {

// Being local to the function, the object is built by the first call, so initialisers that run
// before main in other source files can use it whatever order they run in.
CrossSceneState& state() {
  static CrossSceneState s;
  return s;
}

namespace {

// Registers every variable under its "Class.field" name for the harness. The registry holds
// references into the one state object, so assigning a fresh state keeps them valid.
void registerNames(CrossSceneState& s) {
  VariableRegistry& r = VariableRegistry::instance();
  r.bind("PlayerMovement.sideForce", s.PlayerMovement.sideForce);
  r.bind("PlayerCollision.aux", s.PlayerCollision.aux);
  r.bind("PlayerCollision.playWin", s.PlayerCollision.playWin);
  r.bind("PlayerCollision.playHitBall", s.PlayerCollision.playHitBall);
  r.bind("PlayerCollision.playCoinPickUp", s.PlayerCollision.playCoinPickUp);
  r.bind("PlayerCheckPoint.pos", s.PlayerCheckPoint.pos);
  r.bind("CheckPoint.reachedPoint", s.CheckPoint.reachedPoint);
  r.bind("PlayingCoins.updateCoins", s.PlayingCoins.updateCoins);
  r.bind("Score.scoreCopy", s.Score.scoreCopy);

  r.bind("CountrySelect.levelReached", s.CountrySelect.levelReached);
  r.bind("CountrySelect.index", s.CountrySelect.index);
  r.bind("CountrySelect.maxIndex", s.CountrySelect.maxIndex);
  // The loop follows kOpenFlagOrder, but reachedBool is laid out in play order, so the slot comes
  // from orderIndexOf. A loop counter as slot would attach names to other countries' flags
  // wherever the two orders differ.
  for (const char* country : kOpenFlagOrder)
    r.bind("CountrySelect." + openFlagName(country),
           s.CountrySelect.reachedBool[static_cast<size_t>(orderIndexOf(country))]);
  for (int i = 0; i < kCountryCount; ++i)
    r.bind("CountrySelect." + orderIndexName(kCountries[static_cast<size_t>(i)]),
           s.CountrySelect.reachedIndex[static_cast<size_t>(i)]);
  r.bind("EndTrigger.scene", s.EndTrigger.scene);
  r.bind("EndTrigger.index", s.EndTrigger.index);
  r.bind("MenuCoins.copyAllAmountOfCoins", s.MenuCoins.copyAllAmountOfCoins);
  r.bind("MenuCoins.updateCoins", s.MenuCoins.updateCoins);
  r.bind("CountrySelectCoins.updateCoins", s.CountrySelectCoins.updateCoins);

  r.bind("BackToLevels.PlCheckPAfterPressBack", s.BackToLevels.PlCheckPAfterPressBack);
  r.bind("PauseMenu.gameIsPaused", s.PauseMenu.gameIsPaused);
  r.bind("PauseMenu.PlCheckPAfterPressRestart", s.PauseMenu.PlCheckPAfterPressRestart);
  r.bind("PauseMenu.PlCheckPAfterPressBackToMenu", s.PauseMenu.PlCheckPAfterPressBackToMenu);
  r.bind("Replay.PlCheckPAfterPressReplay", s.Replay.PlCheckPAfterPressReplay);
  r.bind("EndMenu.buildIndex", s.EndMenu.buildIndex);
  r.bind("EndMenu.scene", s.EndMenu.scene);
  r.bind("DeathMenuCoins.coinCopy", s.DeathMenuCoins.coinCopy);

  r.bind("RewardedAdsScript.buttonCounter", s.RewardedAdsScript.buttonCounter);
  r.bind("RewardedAdsScript.buildIndex", s.RewardedAdsScript.buildIndex);
  r.bind("RewardedAdsScript.PlCheckPAfterPressContinue", s.RewardedAdsScript.PlCheckPAfterPressContinue);
  r.bind("RewardedAdsScript.rewardContinue", s.RewardedAdsScript.rewardContinue);
  r.bind("RewardedAdsScript.rewardCoins", s.RewardedAdsScript.rewardCoins);
  r.bind("RewardedAdsScript.rewarding", s.RewardedAdsScript.rewarding);
  r.bind("RewardedAdsScript.rewardingCopy", s.RewardedAdsScript.rewardingCopy);
  r.bind("RewardedAdsScript.rewardCoin", s.RewardedAdsScript.rewardCoin);
  r.bind("RewardedAdsScript.scene", s.RewardedAdsScript.scene);

  // Only the colours have their costs here; MatsShop keeps the others in ownCosts_. The loop
  // relies on the colours being the first kColourCount entries of the catalogue, so that position
  // i is also slot i of colorCost.
  for (int i = 0; i < kColourCount; ++i)
    r.bind("MatsShop." + costKey(kItems[static_cast<size_t>(i)]),
           s.MatsShop.colorCost[static_cast<size_t>(i)]);
  for (int i = 0; i < kItemCount; ++i)
    r.bind("MatsShop." + copyFlagKey(kItems[static_cast<size_t>(i)]),
           s.MatsShop.copyPurchased[static_cast<size_t>(i)]);
  for (int i = 0; i < kItemCount; ++i)
    r.bind("ShopCoins." + ownedKey(kItems[static_cast<size_t>(i)]),
           s.ShopCoins.purchased[static_cast<size_t>(i)]);
  for (int i = 0; i < kItemCount; ++i)
    r.bind("ShopCoins." + selectedKey(kItems[static_cast<size_t>(i)]),
           s.ShopCoins.selected[static_cast<size_t>(i)]);
  r.bind("PlayerColor.ColorIndex", s.PlayerColor.ColorIndex);
  r.bind("PlayerColor.TextureIndex", s.PlayerColor.TextureIndex);
  r.bind("PlayerColor.TrailIndex", s.PlayerColor.TrailIndex);
  r.bind("BoyColor.ClothesIndex", s.BoyColor.ClothesIndex);
}

// The constant exists for its side effect: the comma operator runs registerNames, drops its void
// result and yields true.
const bool kNamesRegistered = (registerNames(state()), true);

}  // namespace
}  // namespace kr::game

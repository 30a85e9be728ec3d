// The game: every behaviour the scene files can name, and installing the game into an engine.
// A new behaviour is added to the list below, one line, under the name the scene files use.
#include "game/game.h"

#include "game/ads/RewardedAdsScript.h"
#include "game/flow/SceneFader.h"
#include "game/model/model.h"
#include "game/progression/CountrySelect.h"
#include "game/progression/EndTrigger.h"
#include "game/progression/FinishMoment.h"
#include "game/progression/UnlockPriceText.h"
#include "game/progression/UnlockingLevels.h"
#include "game/progression/WalletCoins.h"
#include "game/run/Burst.h"
#include "game/run/CastGaits.h"
#include "game/run/CheckPoint.h"
#include "game/run/CoinPickup.h"
#include "game/run/CrashMoment.h"
#include "game/run/CubeMovement.h"
#include "game/run/Flash.h"
#include "game/run/FollowPlayer.h"
#include "game/run/GameManager.h"
#include "game/run/Leg.h"
#include "game/run/PathMovement.h"
#include "game/run/PlayerCheckPoint.h"
#include "game/run/PlayerCollision.h"
#include "game/run/PlayerMovement.h"
#include "game/run/PlayingCoins.h"
#include "game/run/RunRecord.h"
#include "game/run/Score.h"
#include "game/run/Spin.h"
#include "game/screens/AudioSettings.h"
#include "game/screens/BackKey.h"
#include "game/screens/ButtonClicks.h"
#include "game/screens/Continue.h"
#include "game/screens/JoystickSide.h"
#include "game/screens/MainMenu.h"
#include "game/screens/Music.h"
#include "game/screens/OptionsControls.h"
#include "game/screens/PauseButton.h"
#include "game/screens/PauseMenu.h"
#include "game/screens/PlusCoins.h"
#include "game/screens/RunValueLabel.h"
#include "game/screens/ScreenExit.h"
#include "game/screens/Yes.h"
#include "game/shop/BoyColor.h"
#include "game/shop/Manager.h"
#include "game/shop/MatsShop.h"
#include "game/shop/PlayerColor.h"
#include "game/shop/ShopCoins.h"
#include "game/shop/ShopPreview.h"
#include "game/shop/ShopTabs.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

namespace kr::game {

void registerBehaviours(TypeRegistry& types) {
  // The run.
  types.add<CheckPoint>("CheckPoint");
  types.add<CoinPickup>("CoinPickup");
  types.add<CubeMovement>("CubeMovement");
  types.add<FollowPlayer>("FollowPlayer");
  types.add<GameManager>("GameManager");
  types.add<Leg>("Leg");
  types.add<PlayerCheckPoint>("PlayerCheckPoint");
  types.add<RunRecord>("RunRecord");
  types.add<CastGaits>("CastGaits");
  types.add<PlayerCollision>("PlayerCollision");
  types.add<PlayerMovement>("PlayerMovement");
  types.add<PlayingCoins>("PlayingCoins");
  types.add<Score>("Score");
  types.add<PathMovement>("PathMovement");
  types.add<Spin>("Spin");
  types.add<Burst>("Burst");
  types.add<CrashMoment>("CrashMoment");
  types.add<Flash>("Flash");
  // Progression.
  types.add<CountrySelect>("CountrySelect");
  types.add<EndTrigger>("EndTrigger");
  types.add<FinishMoment>("FinishMoment");
  // One wallet label under the two names the scene files use; the name says which requests it answers.
  types.add<WalletCoins>("MenuCoins");
  types.add<WalletCoins>("CountrySelectCoins");
  types.add<UnlockingLevels>("UnlockingLevels");
  types.add<UnlockPriceText>("UnlockPriceText");
  // Screens and navigation. The screens whose buttons only leave share one class, registered under
  // each name the scene files use; their rules are rows of the exit table (exits.h).
  for (const char* name : {"OptionsMenu", "Back", "BackToLVLs", "BackToLevels", "BackToMenu", "BackToShop",
                           "NoWatch", "Replay", "EndMenu", "LevelComplete"})
    ScreenExit::registerAs(types, name);
  types.add<AudioSettings>("AudioSettings");
  types.add<BackKey>("BackKey");
  types.add<Continue>("Continue");
  // The end screens' value labels: one class, each name with its own field and duty.
  for (std::string_view name : RunValueLabel::kNames) RunValueLabel::registerAs(types, name);
  types.add<JoystickSide>("JoystickSide");
  types.add<MainMenu>("MainMenu");
  types.add<OptionsControls>("OptionsControls");
  types.add<PauseButton>("PauseButton");
  types.add<PauseMenu>("PauseMenu");
  types.add<PlusCoins>("PlusCoins");
  types.add<SceneFader>("SceneFader");
  types.add<Yes>("Yes");
  types.add<Music>("Music");
  types.add<ButtonClicks>("ButtonClicks");
  // Adverts.
  types.add<RewardedAdsScript>("RewardedAdsScript");
  // The shop.
  types.add<BoyColor>("BoyColor");
  types.add<Manager>("Manager");
  types.add<MatsShop>("MatsShop");
  types.add<PlayerColor>("PlayerColor");
  types.add<ShopCoins>("ShopCoins");
  types.add<ShopPreview>("ShopPreview");
  types.add<ShopTabs>("ShopTabs");
}

void install(Engine& engine) {
  registerBehaviours(engine.types());
  installModel(engine);
}

}  // namespace kr::game

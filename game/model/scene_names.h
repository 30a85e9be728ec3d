// The scenes the game's code loads or compares by name. The build list holds them at indices 0-12,
// the 18 countries at 13-30 and "Nevada" at 31.
#pragma once

namespace kr::game::scenes {

inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kCountrySelect = "CountrySelect";
inline constexpr const char* kSettings = "SettingsScene";
inline constexpr const char* kShop = "ShopScene";
inline constexpr const char* kDeathMenu = "DeathMenu";
inline constexpr const char* kEndLevelMenu = "EndLevelMenu";
inline constexpr const char* kDoYouUnlock = "DoYouUnlock";
inline constexpr const char* kNotEnoughMoneyToUnlock = "NotEnoughMoneyToUnlock";
inline constexpr const char* kNotEnoughMoneyToBuy = "NotEnoughMoneyToBuy";
inline constexpr const char* kFailedAdShop = "FailedAdShop";
inline constexpr const char* kFailedAdContinue = "FailedAdContinue";
inline constexpr const char* kSkippedAdShop = "SkippedAdShop";
inline constexpr const char* kSkippedAdContinue = "SkippedAdContinue";
inline constexpr const char* kNevada = "Nevada";

}  // namespace kr::game::scenes

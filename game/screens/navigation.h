// What the menu buttons share: leaving a screen through its fader, and counting a press towards
// the interstitial advert.
#pragma once
#include <string>

namespace kr {
class Behaviour;
class Engine;
}  // namespace kr

namespace kr::game {

class SceneFader;

// Fades out through the screen's fader. A screen set up without one still leaves, at once, and
// says so in the log: a broken scene file must not strand the player.
void fadeTo(Behaviour& from, SceneFader* fader, const std::string& scene);
void fadeToIndex(Behaviour& from, SceneFader* fader, int buildIndex);
// The return scene (RewardedAdsScript.scene); the main menu while none has been recorded, since a
// load of no scene would leave the screen covered for good.
std::string returnSceneOrMenu(Engine& engine);
// One more counted press (RewardedAdsScript.buttonCounter); it stops at the top of the range.
void countPress(Engine& engine);
// Leaving a level's screens for the country select: the next level starts from its beginning
// with a fresh run (shared by BackToLVLs and BackToLevels).
void backToLevels(Behaviour& from, SceneFader* fader);

}  // namespace kr::game

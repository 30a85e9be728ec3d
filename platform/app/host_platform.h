// What the native game and the page find differently about the machine they run on; each platform's
// answer lives in session_desktop.cpp or session_web.cpp.
#pragma once
#include <string>

namespace kr {

// The folder of the running binary with a trailing '/'; empty when it cannot be told.
std::string binaryFolder();
// Whether the system asks for less motion on screen (the page's prefers-reduced-motion).
bool systemPrefersReducedMotion();
// Whether the game itself can switch fullscreen (the page's fullscreen waits for a tap).
bool fullscreenByTheGame();

// Whether the game can end itself: a desktop process can, a browser page cannot close its tab.
bool hostCanQuit();

}  // namespace kr

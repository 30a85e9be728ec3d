// The browser page around the game (web build only): the save folder in IndexedDB, hiding the page,
// the phone's back gesture, the canvas size and the page's automation entry `window.kickroll.run`.
// The JavaScript half lives in platform/app/web/page.js.
#pragma once
#include <string>

#include "platform/draw/canvas.h"

namespace kr {

class Session;
struct Input;

namespace page {

// Where the IndexedDB-backed folder is mounted; the page fills it before main() runs.
constexpr const char* kSaveFolder = "/save";

// Binds the page's exports to this session and sets `window.kickroll.ready`.
void attach(Session& session);
// Applies what the page saw since the last frame (hidden, back pressed) to this frame's input.
void beforeFrame(Input& input);
// After a frame: asks the page to flush the save to IndexedDB when the frame wrote to the store, and
// marks the first drawn frame.
void afterFrame(Session& session);
// Sizes the canvas to its CSS box times the device-pixel ratio; true when the size changed.
bool fitCanvas(int& width, int& height);
// The page's safe-area insets (notch, rounded corners, home bar) in drawable pixels.
SafeInsets safeInsets();

}  // namespace page
}  // namespace kr

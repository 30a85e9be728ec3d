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
// The session attached, or null before.
Session* attached();
// Applies what the page saw since the last frame (hidden, back pressed) to this frame's input.
void beforeFrame(Input& input);
// After a frame: asks the page to flush the save to IndexedDB when the frame wrote to the store, and
// marks the first drawn frame.
void afterFrame(Session& session);
// Sizes the canvas to its CSS box times pixelDensity(); true when the size changed.
bool fitCanvas(int& width, int& height);
// Canvas pixels per CSS pixel: the device-pixel ratio, at most 2 (page.js). A phone's 2.625 would
// make a canvas of 1082x2402 at 412x915, whose every pixel the browser composites each frame, UI
// or not; at 2 the UI is still crisp and the browser scales the canvas on to the screen.
double pixelDensity();
// The page's safe-area insets (notch, rounded corners, home bar) in drawable pixels.
SafeInsets safeInsets();

}  // namespace page
}  // namespace kr

// A running game: the log, the preference store, audio, the engine and the host that drives it.
// The window and the headless harness both run one; tests open one in-process.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/dynamic_resolution.h"
#include "platform/app/keys_and_pads.h"
#include "platform/app/options.h"
#include "platform/core/display_mode.h"
#include "platform/core/engine.h"
#include "platform/draw/frame.h"

namespace kr {

class GlWindow;
class WindowHost;
class LocalAdvertService;
class SaveNotice;
class Renderer;

// Puts a game into a fresh engine before its first scene loads: registers the game's behaviour
// types and variables and gives the engine the game's state.
using GameInstaller = std::function<void(Engine&)>;

class Session final : public DisplayMode {
 public:
  // Opens the store, audio and engine, installs the game and loads the first scene. On failure
  // returns null with one line in `error` (a broken scene file, settings file or build list, or,
  // for a window, no display: then `windowFailed`, when given, is set).
  static std::unique_ptr<Session> open(const Options& options, const GameInstaller& game, std::string& error,
                                       bool echoLog = true, bool* windowFailed = nullptr);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Engine& engine() { return *engine_; }
  DebugLog& log() { return log_; }
  PreferenceStore& prefs() { return *prefs_; }
  const Options& options() const { return options_; }
  // The store's file (the --prefs option or the default save location).
  const std::string& prefsFile() const { return prefsFile_; }
  // The local advert network (headless and window alike).
  LocalAdvertService& adverts() { return *adverts_; }
  // The banner on the menu that says why progress is not being saved.
  SaveNotice& saveNotice() { return *saveNotice_; }

  // Headless: one frame of `frameDelta` seconds with the queued pointer events.
  void runFrame();
  float frameDelta = 1.0f / 60.0f;
  void queuePointer(const PointerEvent& e) { queuedPointers_.push_back(e); }
  // A key or gamepad event, taken as the window takes its own (the harness's `key` and `pad`); it
  // counts from the next frame.
  void pushEvent(const SDL_Event& e) { keys_.handle(e); }
  // The window lost the keyboard: no key or stick stays held.
  void releaseKeys() { keys_.releaseAll(); }

  // Fullscreen: the window's (F11, Alt+Enter, the options), kept in the save. Headless, the
  // setting is kept with no window to change.
  bool fullscreen() const override { return fullscreen_; }
  void setFullscreen(bool on) override;
  bool fullscreenAvailable() const override;
  bool prefersReducedMotion() const override;
  void rumble(float strength, float seconds) override;

  // Draws the current scene offscreen and writes a PNG (opens a hidden GL context on first use).
  bool screenshot(const std::string& file, std::string& error);
  // The same picture as RGB rows, top first, at the session's size.
  bool capture(std::vector<uint8_t>& rgb, std::string& error);
  // Draw calls of the last screenshot or capture (0 before the first).
  int lastDrawCalls() const;
  // Draws the current scene offscreen at the session's size and waits for it, with no read-back
  // (benchmarks: what a headless frame costs). `drawCalls` is what the renderer issued.
  bool drawOffscreen(int& drawCalls, std::string& error);
  // Leave out of sight scenery before drawing (off only to compare pictures in tests).
  bool cullDrawing = true;

  // The windowed game: runs until quit. Returns the exit status.
  int runWindow();
  // The harness's `window`: `frames` of the game's own window frames, as the windowed game runs
  // them (the window's events, the real clock, a present). `ended` when the game quit or the
  // window was closed (its place is then kept, as at a quit). False, with one line, headless or in
  // the page, whose frames are the browser's.
  bool playWindowFrames(long frames, bool& ended, std::string& error);

  // The harness's `draw`: `frames` real frames, each advancing the game by `frameDelta`, drawn and
  // presented back to back with no wait for the display (through the window when there is one,
  // else into the offscreen target, waited for), the 3D view at full size or, with `automatic`,
  // at the scale dynamic resolution picks. Each frame's time is from the last one's present to
  // its own, game work included.
  struct DrawFigures {
    long frames = 0;
    double p50 = 0, p90 = 0, p99 = 0;  // ms
    float scale = 1;                   // the last frame's view scale
    static DrawFigures of(const std::vector<double>& ms, float scale);
  };
  // `beforeEach` runs before each frame's game work (a benchmark steers there); its time counts.
  bool drawFrames(long frames, bool automatic, DrawFigures& figures, std::string& error,
                  const std::function<void()>& beforeEach = {});

  // A browser took the GL context and gave it back: the renderer makes its objects again and the
  // textures are read afresh as frames ask for them. False, with one line, when it cannot.
  bool rebuildGraphics(std::string& error);

  // The page's `draw` span (page.js runs it over its own animation frames): dynamic resolution on
  // or the full view for the span, then the player's choice again; the view scale at its end.
  void holdViewScale(bool automatic);
  float releaseViewScale();

  // Commits and checkpoints the store (quit, focus loss).
  void flush();

 private:
  friend class HeadlessHost;
  friend class WindowHost;
  Session() = default;
  bool ensureRenderer(bool offscreen, std::string& error);
  void setWindowIcon();
  // The window's frames until the game quits: the desktop's loop, or the page's callback.
  int runFrames();
  // One frame of the desktop's window; false once the game has quit, failed to load or the window
  // was closed.
  bool windowFrame();
  // After the window's last frame: its pads let go, its place kept, the save flushed.
  void closeWindowFrames();
  // Keeps the window's place and size in the save for the next start (when it quits).
  void rememberWindowPlace();
  // This frame's keys and pads into the engine's input, and a fullscreen asked for by a key.
  void applyKeys(Input& in);
  // The renderer is up and a scene is loaded, for the offscreen pictures.
  bool readyToDrawOffscreen(std::string& error);
  // What the current scene (and the overlay over it) hands to the renderer this frame.
  Frame sceneFrame();
  // A window's or page's frame: drawn at the view scale dynamic resolution picks, and presented.
  void presentToWindow();
  TextureId texture(const std::string& name);
  // Reads the files of the textures the scene names that are not loaded yet, side by side, when
  // the scene has changed since the last frame (a level's first frame waits for its slowest file,
  // not the sum of all); the frame then finds them loaded.
  void preloadTextures();

  Options options_;
  std::string prefsFile_;
  std::string generatedFolder_;
  DebugLog log_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<LocalAdvertService> adverts_;  // outlives the engine: scenes unregister from it
  std::unique_ptr<SaveNotice> saveNotice_;       // in front of the adverts: why progress is not saved
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<Renderer> renderer_;
  std::vector<PointerEvent> queuedPointers_;
  KeysAndPads keys_;
  std::vector<SDL_GameController*>* pads_ = nullptr;  // the window's open pads, while it runs
  std::unique_ptr<WindowHost> host_;                  // the desktop window's frames, while they run
  uint64_t lastWindowFrame_ = 0;                      // the performance counter at the last one
  bool fullscreen_ = false;
  std::map<std::string, TextureId> textures_;  // by name; 0 for one that could not be read
  const Scene* preloadedScene_ = nullptr;      // the scene and version preloadTextures last saw
  uint64_t preloadedVersion_ = 0;
  DynamicResolution resolution_;
  const Scene* presentedScene_ = nullptr;  // the scene of the last presented frame
};

// Where the game keeps its store when --prefs is not given: SDL's save folder, or, when that cannot be
// used, ~/.kickroll/prefs.db, the same on every launch; then `note` is the one line that says so.
std::string defaultPrefsFile(std::string& note);

}  // namespace kr

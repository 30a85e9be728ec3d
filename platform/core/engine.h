// The engine: the services behaviours call (scenes, time, physics, store, audio, log), and the one
// frame() function that every backend calls. The frame order is written down in engine.cpp.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/base/log.h"
#include "platform/core/build_list.h"
#include "platform/core/input.h"
#include "platform/core/overlay.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"

namespace kr {

class AdvertService;
class DisplayMode;
class TypeRegistry;
class VariableRegistry;

// What the game keeps for the life of one engine (its cross-scene state). The engine owns it and
// knows nothing of it: the game puts it here when it is installed, and finds it here again.
class GameState {
 public:
  virtual ~GameState() = default;
};

struct FrameProbe;  // frame_probe.h: benchmarks only

// What a backend does around the engine's frame: gather input, and draw.
class FrameHost {
 public:
  virtual ~FrameHost() = default;
  // Step 1 of the frame: fill the engine's input with this frame's events.
  virtual void pollEvents(Engine& engine) = 0;
  // Step 7: draw the loaded scene (bodies already placed between their last two steps).
  virtual void render(Engine& engine) = 0;
};

struct EngineServices {
  DebugLog& log;
  PreferenceStore& prefs;
  AudioDevice& audio;
  std::string assetsFolder;                                // scene files, prefabs, settings
  std::string generatedFolder;                             // sounds and textures our tools made at build time
  std::shared_ptr<const nlohmann::ordered_json> settings;  // the settings file; none is an empty one
};

class Engine {
 public:
  Engine(EngineServices services, BuildList buildList);
  ~Engine();

  // --- the frame -------------------------------------------------------------------------------
  void frame(FrameHost& host, float frameDelta);
  uint64_t frameCount() const { return frameCount_; }

  // --- scenes ----------------------------------------------------------------------------------
  // A load takes effect after the current frame; the last request of a frame wins. A name or
  // index not in the build list is refused with one log line (the current scene stays).
  bool requestLoad(const std::string& name);
  bool requestLoad(int buildIndex);
  // Loads at once (start-up and tests). Throws LoadError for a broken scene file.
  void loadNow(const std::string& name);
  Scene* scene() const { return scene_.get(); }
  const std::string& activeSceneName() const;
  int activeSceneBuildIndex() const;
  const BuildList& buildList() const { return buildList_; }
  // A scene file that failed to load: the line that says why. The host decides what to do.
  const std::optional<std::string>& loadFailure() const { return loadFailure_; }

  // --- objects, routines -----------------------------------------------------------------------
  void destroy(Object& object) { object.markForDestroy(); }
  // An object was marked for destruction: this frame's step 5 has work (objects call it).
  void noteMarked() { anyMarked_ = true; }
  // A behaviour or object was switched on or off, or marked (they call it): what runs on its own
  // in the physics world (walkers on their course) is asked again before the next step.
  void noteSwitched() { physics_->coursesMaySwitch(); }
  void startRoutine(Behaviour& owner, std::unique_ptr<Routine> routine);
  // Activates an object's behaviours (and its active children's) the first time it is active.
  void activate(Object& object);

  // --- services --------------------------------------------------------------------------------
  Time& time() { return time_; }
  PhysicsWorld& physics() { return *physics_; }
  PreferenceStore& prefs() { return services_.prefs; }
  AudioDevice& audio() { return services_.audio; }
  DebugLog& log() { return services_.log; }
  Input& input() { return input_; }
  const nlohmann::ordered_json& settings() const;
  const std::string& assetsFolder() const { return services_.assetsFolder; }
  const std::string& generatedFolder() const { return services_.generatedFolder; }
  AdvertService* adverts() const { return adverts_; }
  void setAdverts(AdvertService* ads) { adverts_ = ads; }
  // Shown over the scene and given input first (see overlay.h); null for none. Not owned.
  Overlay* overlay() const { return overlay_; }
  void setOverlay(Overlay* overlay) { overlay_ = overlay; }
  // The window's mode (fullscreen or not); null in an engine with no host to ask.
  DisplayMode* display() const { return display_; }
  void setDisplay(DisplayMode* display) { display_ = display; }

  // The behaviour types the scene files may name, the game's named variables and its state: each
  // engine has its own, so two engines in one process share nothing.
  TypeRegistry& types() { return *types_; }
  VariableRegistry& variables() { return *variables_; }
  GameState* gameState() const { return gameState_.get(); }
  void setGameState(std::unique_ptr<GameState> state) { gameState_ = std::move(state); }

  // The screen the UI is laid out on (platform/draw/canvas.h). A host sets its size in pixels before
  // each frame, so a resized window lays itself out again, and, on a phone, the safe-area insets.
  const Screen& screen() const { return screen_; }
  void setScreenSize(int pixelWidth, int pixelHeight) {
    screen_ = Screen(pixelWidth, pixelHeight, screen_.insets());
  }
  void setSafeInsets(SafeInsets insets) {
    screen_ = Screen(screen_.pixelWidth(), screen_.pixelHeight(), insets);
  }

  // The steering axis of the on-screen joystick, keys and gamepad, -1..+1.
  float joystickAxis(const Joystick* joystick) const;

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Whether the host can end the game at all: a browser page cannot close itself, so the game hides
  // its Quit there. Set by the host before the first scene loads.
  bool canQuit() const { return canQuit_; }
  void setCanQuit(bool can) { canQuit_ = can; }

  // A short vibration the game asks for (a crash, a checkpoint), in milliseconds; the host plays
  // the longest one asked for in a frame where the device can, and the player's options allow.
  void vibrate(int milliseconds) { vibration_ = std::max(vibration_, milliseconds); }
  int takeVibration() { return std::exchange(vibration_, 0); }

  // Clips started since the last call, by the field that holds them (the harness reports these).
  void recordSound(const std::string& field) { soundsPlayed_.push_back(field); }
  std::vector<std::string> takeSounds();

  // The music: a scene's behaviour names the track (`name` for the harness, `path` of its WAV). The
  // same track asked for again plays on; an empty name stops the music. While game time stands
  // still (the pause menu, an advert) the engine holds the track where it is.
  void playMusic(const std::string& name, const std::string& path);
  const std::optional<std::string>& music() const { return music_; }
  bool musicHeld() const { return musicHeld_; }

  // The share of a physics step that has passed since the last one, for drawing between steps.
  float interpolation() const { return interpolation_; }

 private:
  friend class FrameProbeSeam;  // frame_probe.h: benchmarks time the frame through it
  // The physics part of a frame: hooks, one step, event delivery.
  void physicsStep();
  // Timing for benchmarks (null: none, the game's case). Not owned.
  void setProbe(FrameProbe* probe);

  void applyPendingLoad();
  void replaceScene(std::unique_ptr<Scene> next);
  void deliverEvents();
  // Every moving body's object between its last two poses.
  void placeBodiesBetweenSteps();
  void growTrails();
  void routePointers();
  void letGoOfPointers();

  EngineServices services_;
  BuildList buildList_;
  std::unique_ptr<TypeRegistry> types_;
  std::unique_ptr<VariableRegistry> variables_;
  std::unique_ptr<GameState> gameState_;  // outlives the scene: the engine destroys the scene first
  Time time_;
  Input input_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Scene> scene_;
  RoutineRunner routines_;
  std::optional<std::variant<std::string, int>> pendingLoad_;
  std::optional<std::string> loadFailure_;
  std::vector<std::string> soundsPlayed_;
  std::optional<std::string> music_;
  bool musicHeld_ = false;
  AdvertService* adverts_ = nullptr;
  Overlay* overlay_ = nullptr;
  DisplayMode* display_ = nullptr;
  Screen screen_;
  FrameProbe* probe_ = nullptr;
  double accumulator_ = 0;
  float interpolation_ = 0;
  uint64_t frameCount_ = 0;
  bool quitRequested_ = false;
  bool canQuit_ = true;
  int vibration_ = 0;
  bool anyMarked_ = false;
  bool everLoaded_ = false;
};

}  // namespace kr

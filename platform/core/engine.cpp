// The engine and its frame. The order of one frame, which every test and behaviour relies on:
//   1. Poll events (pointer, keys, gamepad, window focus) through the host. Then the overlay, if
//      any, steps on the unscaled delta; while it holds the screen the scene gets no pointers.
//   2. Activate the objects of a newly loaded scene, in scene-file order, before any update.
//   3. Fixed steps: add the scaled frame delta to an accumulator; while it holds a step (0.02 s),
//      at most 8 a frame: per-physics-step hooks, one Bullet step, then contact-begin and
//      trigger-enter hooks. Then place every moving body between its last two steps for drawing.
//   4. Pointer clicks on buttons and the joystick, per-frame hooks, then routines.
//   5. Destroy the objects marked during this frame.
//   6. Apply the scene load requested during this frame (the last request of a frame wins).
//   7. Render through the host.
//   8. Commit this frame's preference writes in one transaction.
// Time scale 0 stops fixed steps and gives routines a delta of 0, and holds the music (checked right
// after the overlay's step); per-frame hooks and buttons go on.
// Nothing here blocks or sleeps: a backend calls frame() as often as it likes.
#include "platform/core/engine.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/frame_probe.h"
#include "platform/core/load_error.h"
#include "platform/core/scene_loader.h"
#include "platform/core/type_registry.h"
#include "platform/core/variables.h"
#include "platform/ui/focus.h"
#include "platform/ui/pointer_router.h"

namespace kr {

const nlohmann::ordered_json& Engine::settings() const {
  static const nlohmann::ordered_json kNone = nlohmann::ordered_json::object();
  return services_.settings ? *services_.settings : kNone;
}

Engine::Engine(EngineServices services, BuildList buildList)
    : services_(std::move(services)),
      buildList_(std::move(buildList)),
      types_(std::make_unique<TypeRegistry>()),
      variables_(std::make_unique<VariableRegistry>()),
      physics_(std::make_unique<PhysicsWorld>()) {}

Engine::~Engine() {
  // Objects remove their bodies from the world: destroy the scene before the world.
  scene_.reset();
  physics_.reset();
}

void Engine::frame(FrameHost& host, float frameDelta) {
  ++frameCount_;
  input_.pointers.clear();
  input_.focus = {};
  input_.pauseRequested = false;
  input_.padLost = false;
  host.pollEvents(*this);  // 1
  // Before game time moves: an overlay that closes and restores the time scale lets this frame run.
  if (overlay_ && overlay_->step(frameDelta, input_)) letGoOfPointers();
  time_.beginFrame(frameDelta);
  if (const bool held = time_.timeScale() == 0; held != musicHeld_) {
    musicHeld_ = held;
    services_.audio.holdMusic(held);
  }
  if (scene_) scene_->clock += static_cast<double>(time_.delta());

  if (scene_ && !scene_->activated) {  // 2
    scene_->activated = true;
    for (size_t i = 0; i < scene_->objects().size(); ++i) {
      Object& o = *scene_->objects()[i];
      if (!o.activated() && o.activeInHierarchy()) activate(o);
    }
  }

  accumulator_ += static_cast<double>(time_.delta());  // 3
  int steps = 0;
  while (accumulator_ >= Time::kPhysicsStep - 1e-9 && steps < Time::kMaxStepsPerFrame) {
    physicsStep();
    accumulator_ -= Time::kPhysicsStep;
    ++steps;
  }
  // A frame that fell far behind drops the backlog rather than spiralling.
  if (accumulator_ > Time::kPhysicsStep) accumulator_ = Time::kPhysicsStep;
  if (accumulator_ < 0) accumulator_ = 0;
  interpolation_ = static_cast<float>(accumulator_ / Time::kPhysicsStep);
  placeBodiesBetweenSteps();
  growTrails();

  std::chrono::steady_clock::time_point hooksStart;
  if (probe_) hooksStart = std::chrono::steady_clock::now();
  if (scene_) {  // 4
    routePointers();
    // By index, fetched afresh: a hook may switch objects on or off, or mark them.
    for (size_t i = 0; scene_ && i < scene_->active().updates.size(); ++i) {
      Behaviour& b = *scene_->active().updates[i];
      if (b.enabled() && !b.object().markedForDestroy() && b.object().activeInHierarchy()) b.update();
    }
    routines_.resume(frameCount_);
  }
  if (probe_) {
    probe_->hookSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - hooksStart).count();
    ++probe_->frames;
  }

  if (scene_ && anyMarked_) {  // 5: most frames mark nothing
    anyMarked_ = false;
    for (auto& o : scene_->objects())
      if (o->markedForDestroy())
        for (auto& b : o->behaviours) routines_.stopOwnedBy(b.get());
    scene_->removeMarked();
  }

  applyPendingLoad();        // 6
  host.render(*this);        // 7
  services_.prefs.commit();  // 8
}

void Engine::setProbe(FrameProbe* probe) {
  probe_ = probe;
  physics_->setTimer(probe && probe->timeBullet ? &probe->bulletSeconds : nullptr);
}

void Engine::physicsStep() {
  if (!scene_) return;
  std::chrono::steady_clock::time_point start;
  const bool timed = probe_ && probe_->timeSteps;
  if (timed) start = std::chrono::steady_clock::now();
  time_.setInPhysicsStep(true);
  for (size_t i = 0; scene_ && i < scene_->active().steps.size(); ++i) {
    Behaviour& b = *scene_->active().steps[i];
    if (b.enabled() && !b.object().markedForDestroy() && b.object().activeInHierarchy()) b.fixedUpdate();
  }
  physics_->step(Time::kPhysicsStep);
  deliverEvents();
  time_.setInPhysicsStep(false);
  if (timed)
    probe_->stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (probe_) ++probe_->steps;
}

void Engine::deliverEvents() {
  // Copy: a handler may add or remove bodies, which rebuilds the world's list.
  std::vector<PairEvent> events = physics_->begun();
  auto live = [](Object* o) { return o && !o->markedForDestroy() && o->activeInHierarchy(); };
  for (const PairEvent& e : events) {
    auto* a = static_cast<Object*>(e.a);
    auto* b = static_cast<Object*>(e.b);
    for (int side = 0; side < 2; ++side) {
      Object* self = side == 0 ? a : b;
      Object* other = side == 0 ? b : a;
      if (!live(self) || !live(other)) continue;
      for (size_t i = 0; i < self->behaviours.size(); ++i) {
        Behaviour& h = *self->behaviours[i];
        if (!h.enabled()) continue;
        if (e.trigger)
          h.onTriggerEnter(*other);
        else
          h.onContactBegin(*other);
        if (!live(self) || !live(other)) break;
      }
    }
  }
}

void Engine::placeBodiesBetweenSteps() {
  if (!scene_) return;
  float a = interpolation_;
  // Dynamic and kinematic bodies: a walker on a path moves inside the step like a rolling ball.
  // Each body's user is its object.
  for (void* user : physics_->movingUsers()) {
    auto* o = static_cast<Object*>(user);
    if (o == nullptr || !o->body) continue;
    glm::vec3 from, to;
    glm::quat turnedFrom, turnedTo;
    physics_->poses(o->body->id(), from, turnedFrom, to, turnedTo);
    o->transform.position = glm::mix(from, to, a);
    o->transform.rotation = glm::slerp(turnedFrom, turnedTo, a);
  }
}

void Engine::growTrails() {
  if (!scene_) return;
  double now = time_.gameTime();
  for (Object* o : scene_->active().trails) {
    if (!o->activeInHierarchy()) continue;
    TrailPart& t = *o->trail;
    std::erase_if(t.points, [&](const TrailPart::Point& p) { return now - p.time > t.lifetime; });
    glm::vec3 head = o->transform.position + t.offset;
    if (t.points.empty() || glm::distance(t.points.back().position, head) >= t.minSpacing)
      t.points.push_back({head, now});
    else
      t.points.back() = {head, now};  // the head follows the object between spaced points
  }
}

void Engine::routePointers() {
  PointerRouter::route(*scene_, screen_, input_.pointers);
  for (const PointerEvent& e : input_.pointers)
    if (e.type == PointerEvent::Type::Down) input_.focus.pointerUsed = true;
  if (input_.focus.any()) FocusRouter::apply(*scene_, screen_, input_.focus);
}

void Engine::letGoOfPointers() {
  input_.pointers.clear();
  input_.backRequested = false;
  input_.pauseRequested = false;
  input_.focus = {};
  if (!scene_) return;
  // A finger that went down before the overlay opened must not click or steer once it closes.
  for (auto& [id, button] : scene_->pointerPresses) button->pressed = false;
  scene_->pointerPresses.clear();
  for (auto& o : scene_->objects())
    if (auto* j = o->uiAs<Joystick>()) {
      j->pointerId = -1;
      j->thumb = {0, 0};
    }
}

float Engine::joystickAxis(const Joystick* joystick) const {
  if (input_.heldAxis) return std::clamp(*input_.heldAxis, -1.0f, 1.0f);
  float touch = joystick ? joystick->touchAxis() : 0.0f;
  if (touch != 0.0f) return touch;
  float axis = input_.keyAxis != 0.0f ? input_.keyAxis : input_.padAxis;
  if (joystick && joystick->snapX && axis != 0.0f) axis = axis < 0 ? -1.0f : 1.0f;
  return std::clamp(axis, -1.0f, 1.0f);
}

void Engine::activate(Object& object) {
  if (object.activated() || !scene_ || !scene_->activated || !object.activeInHierarchy()) return;
  object.setActivated();
  for (size_t i = 0; i < object.behaviours.size(); ++i) object.behaviours[i]->onActivate();
  for (Object* child : object.children()) activate(*child);
}

void Engine::startRoutine(Behaviour& owner, std::unique_ptr<Routine> routine) {
  routines_.start(&owner, std::move(routine), frameCount_);
}

bool Engine::requestLoad(const std::string& name) {
  if (!buildList_.indexOf(name)) {
    log().write("Scene \"" + name + "\" is not in the build list; the load was refused.");
    return false;
  }
  pendingLoad_ = name;
  return true;
}

bool Engine::requestLoad(int buildIndex) {
  if (!buildList_.nameAt(buildIndex)) {
    log().write("Build index " + std::to_string(buildIndex) +
                " is not in the build list; the load was refused.");
    return false;
  }
  pendingLoad_ = buildIndex;
  return true;
}

void Engine::applyPendingLoad() {
  if (!pendingLoad_) return;
  std::string name = std::holds_alternative<std::string>(*pendingLoad_)
                         ? std::get<std::string>(*pendingLoad_)
                         : *buildList_.nameAt(std::get<int>(*pendingLoad_));
  pendingLoad_.reset();
  try {
    loadNow(name);
  } catch (const LoadError& e) {
    loadFailure_ = e.what();
    log().write(std::string("The scene could not be loaded: ") + e.what());
  }
}

void Engine::loadNow(const std::string& name) {
  auto index = buildList_.indexOf(name);
  if (!index) throw LoadError(buildList_.folder() + "/build-list.json", "", "a scene named \"" + name + "\"");
  // The old scene and its world go first: the new scene builds a fresh world.
  replaceScene(nullptr);
  scene_ = loadSceneFile(*this, buildList_.fileOf(name), name, *index);
  services_.prefs.checkpoint();
}

void Engine::replaceScene(std::unique_ptr<Scene> next) {
  routines_.clear();
  scene_.reset();
  // Building a Bullet world costs a millisecond: the engine's first, still empty, one serves.
  if (physics_->bodyCount() != 0 || everLoaded_) physics_ = std::make_unique<PhysicsWorld>();
  everLoaded_ = true;
  physics_->setTimer(probe_ && probe_->timeBullet ? &probe_->bulletSeconds : nullptr);
  accumulator_ = 0;
  scene_ = std::move(next);
}

const std::string& Engine::activeSceneName() const {
  static const std::string none;
  return scene_ ? scene_->name() : none;
}

int Engine::activeSceneBuildIndex() const {
  return scene_ ? scene_->buildIndex() : -1;
}

std::vector<std::string> Engine::takeSounds() {
  std::vector<std::string> out;
  out.swap(soundsPlayed_);
  return out;
}

void Engine::playMusic(const std::string& name, const std::string& path) {
  if (name.empty()) {
    music_.reset();
    services_.audio.playMusic("");
    return;
  }
  music_ = name;
  services_.audio.playMusic(path);
}

Engine& Behaviour::engine() const {
  return object_->engine();
}

void Behaviour::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (object_) object_->engine().noteSwitched();
}

void SoundSource::playOneShot(const Clip& clip) {
  engine_.recordSound(clip.field);
  if (clip.id != kNoClip) engine_.audio().play(clip.id, volume);
}

}  // namespace kr

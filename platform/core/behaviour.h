// Behaviours: small classes on scene objects with optional hooks. The engine calls a hook only
// while the object is active in its scene and the behaviour is switched on.
#pragma once
#include <string>

#include "platform/audio/audio_device.h"

namespace kr {

class Engine;
class Object;
struct BindContext;

// A sound clip set up in a scene. `field` is the name of the field holding it; the harness reports
// played clips by that name ("horse", "coinPickUp").
struct Clip {
  std::string field;
  std::string path;
  ClipId id = kNoClip;
};

class Behaviour {
 public:
  virtual ~Behaviour() = default;

  // Once, when the object first becomes active in its scene (scene start, or a later setActive).
  virtual void onActivate() {}
  // Once per frame.
  virtual void update() {}
  // Once per physics step, before the step.
  virtual void fixedUpdate() {}
  // After a physics step, when this object began to touch a solid body.
  virtual void onContactBegin(Object& /*other*/) {}
  // After a physics step, when another object entered this trigger volume or this object entered one.
  virtual void onTriggerEnter(Object& /*other*/) {}

  // After every field of the scene is bound: a behaviour that keeps names in its data (an
  // animation's targets) looks them up here and fails the load through the context if one is missing.
  virtual void resolve(const BindContext& /*context*/) {}

  bool enabled() const { return enabled_; }
  // A change tells the engine, which lets the physics world ask its courses again.
  void setEnabled(bool on);

  // Which of the per-frame and per-step hooks the class overrides: the engine's loops visit only
  // behaviours that have such work. The type registry fills this in from the class; a behaviour
  // made some other way counts as having both.
  enum Hook : unsigned { kUpdate = 1, kFixedUpdate = 2 };
  bool hasHook(Hook h) const { return (hooks_ & h) != 0; }
  void setHooks(unsigned hooks) { hooks_ = hooks; }

  Object& object() const { return *object_; }
  Engine& engine() const;
  // The registered type name ("PlayerCollision").
  const std::string& typeName() const { return *typeName_; }

  // Engine only.
  void attach(Object* object, const std::string* typeName) {
    object_ = object;
    typeName_ = typeName;
  }

 private:
  Object* object_ = nullptr;
  const std::string* typeName_ = nullptr;
  bool enabled_ = true;
  unsigned hooks_ = kUpdate | kFixedUpdate;
};

}  // namespace kr

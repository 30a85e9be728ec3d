// Scene objects: a name, a tag, an active flag, a transform, optional parts and behaviours.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/draw/frame.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_element.h"

namespace kr {

class Behaviour;
class Engine;
struct Clip;

struct Transform {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
};

// A piece of an object's look beside its main mesh (a horse's legs, a car's wheels). Offsets and
// sizes are in world units from the object's origin, turned with the object but not scaled by it,
// so an object's scale can size its collider without stretching its decoration.
struct SubMesh {
  MeshKind mesh = MeshKind::Cube;
  glm::vec3 offset{0.0f};
  glm::vec3 size{1.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec4 color{1.0f};
  // The named part of its mesh the piece belongs to (an index into MeshPart::partNames), or -1.
  int16_t part = -1;
};

// What an object looks like: a unit mesh scaled by the transform, with a material.
struct MeshPart {
  MeshKind mesh = MeshKind::Cube;
  glm::vec4 color{1.0f};
  std::string texture;  // name of a generated texture, empty for a plain colour
  TextureId textureId = 0;
  float textureScale = 1.0f;
  glm::vec3 offset{0.0f};  // drawn this far from the object's position (a body's visual centre)
  glm::vec3 scale{1.0f};   // multiplies the transform's scale for drawing only
  // Stretches the drawn mesh along the world's axes about its drawn centre, whatever way it has
  // rolled (a ball squashed against what it hit); drawing only.
  glm::vec3 squash{1.0f};
  bool visible = true;  // the main mesh; a composite may show only its pieces
  // Decorative turn about the vertical axis, drawn from the scene's clock (a spinning coin): the
  // object's own transform does not move, so no per-object update runs for it.
  float spinDegreesPerSecond = 0;
  std::vector<SubMesh> pieces;
  // The names of the pieces' parts ("legFrontLeft", "wheelBackRight", "wingLeft"), shared by every
  // object drawn from one model: an animation finds the pieces it moves by name. Null when none.
  std::shared_ptr<const std::vector<std::string>> partNames;
  // The index of the part called `name` (the pieces whose `part` it is), or -1.
  int partIndex(std::string_view name) const;
};

// A ribbon left behind a moving object; points older than `lifetime` seconds of game time fade out.
struct TrailPart {
  glm::vec4 color{1.0f};
  float width = 0.6f;
  float lifetime = 0.6f;
  float minSpacing = 0.15f;  // a new point once the object has moved this far
  glm::vec3 offset{0.0f};    // from the object's position (e.g. the bottom of the ball)
  struct Point {
    glm::vec3 position;
    double time;
  };
  std::vector<Point> points;  // oldest first
};

struct CameraPart {
  // Moves the drawn view only (a shake); the object keeps its exact place.
  glm::vec3 shake{0.0f};
  float fovDegrees = 60.0f;
  float nearPlane = 0.1f;
  float farPlane = 600.0f;
};

class Object;

// A physics body that follows the object. The engine keeps the transform in step with it.
class RigidBody {
 public:
  RigidBody(PhysicsWorld& world, BodyId id, BodyKind kind) : world_(world), id_(id), kind_(kind) {}
  BodyId id() const { return id_; }
  BodyKind kind() const { return kind_; }
  glm::vec3 position() const { return world_.position(id_); }
  void setPosition(glm::vec3 p) { world_.setPosition(id_, p); }
  glm::vec3 velocity() const { return world_.velocity(id_); }
  void setVelocity(glm::vec3 v) { world_.setVelocity(id_, v); }
  void addVelocityChange(glm::vec3 dv) { world_.addVelocityChange(id_, dv); }
  // A kinematic body's pose at the end of the coming physics step (call from a physics-step hook).
  void moveTo(glm::vec3 p, glm::quat r) { world_.moveKinematic(id_, p, r); }
  glm::quat rotation() const { return world_.rotation(id_); }
  void bounds(glm::vec3& min, glm::vec3& max) const { world_.bounds(id_, min, max); }

 private:
  PhysicsWorld& world_;
  BodyId id_;
  BodyKind kind_;
};

// Plays clips once on the object, overlapping; the engine records each by the field that holds it.
class SoundSource {
 public:
  explicit SoundSource(Engine& engine) : engine_(engine) {}
  void playOneShot(const Clip& clip);
  float volume = 1.0f;

 private:
  Engine& engine_;
};

// An object is the owner its UI element sees (see ui_element.h).
class Object final : public UiOwner {
 public:
  Object(Engine& engine, std::string name) : name_(std::move(name)), engine_(engine) {}
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  Engine& engine() const { return engine_; }

  // Own flag and the effective one: an object is active in its scene only when its parents are.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const override;
  // Shows or hides the object (and its children); behaviours of an object that becomes active for
  // the first time in a running scene are activated at once.
  void setActive(bool active) override;

  Transform transform;
  // Reads and moves the object, its body included.
  glm::vec3 position() const { return transform.position; }
  void setPosition(glm::vec3 p);
  // Drawing indexes still objects by where they stand; a move or a new size of one of them must
  // come through setPosition() or be followed by noteMoved(). After a move it is drawn as a mover.
  void noteMoved();
  bool movedSinceLoad() const { return moved_; }
  void setInDrawIndex(bool indexed) { inDrawIndex_ = indexed; }

  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  void addChild(Object* child);
  void removeChild(Object* child);

  std::unique_ptr<MeshPart> mesh;
  std::unique_ptr<CameraPart> camera;
  std::unique_ptr<TrailPart> trail;
  std::unique_ptr<RigidBody> body;
  std::unique_ptr<SoundSource> sound;
  std::unique_ptr<UiElement> ui;
  std::vector<std::unique_ptr<Behaviour>> behaviours;

  template <class T>
  T* find() const {
    for (auto& b : behaviours)
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }
  template <class T>
  T* uiAs() const {
    return dynamic_cast<T*>(ui.get());
  }

  bool markedForDestroy() const override { return destroyMark_; }
  const UiElement* uiParent() const override;
  void markForDestroy();  // the engine removes it at the end of the frame
  bool activated() const { return activated_; }
  void setActivated() { activated_ = true; }

 private:
  std::string name_;
  std::string tag_;
  Engine& engine_;
  bool active_ = true;
  bool activated_ = false;
  bool destroyMark_ = false;
  bool moved_ = false;
  bool inDrawIndex_ = false;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
};

}  // namespace kr

// Keyframed animation of scene objects, with events that call handlers at set times (a kick that
// starts the run, a panel that moves on when its show is over). Runs on game time: a pause holds it.
//
// Scene data: "Animator": {"length": 1.5, "playOnActivate": true, "loop": false,
//   "tracks": [{"target": "LegRight", "property": "rotation", "keys": [[0, [0,0,0]], [1, [-70,0,0]]]}],
//   "events": [{"time": 1.0, "handler": "Leg.EnablePlayerMovement"}]}
// Properties: position, rotation (degrees), scale (3 numbers), rect (UI, 4 numbers), alpha (UI, 1).
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/type_registry.h"

namespace kr {

class Animator : public Behaviour {
 public:
  static void describe(TypeBuilder<Animator>& t);
  void resolve(const BindContext& context) override;
  void onActivate() override;
  void update() override;
  void Play();

  float length = 1.0f;
  bool playOnActivate = true;
  bool loop = false;
  Json tracks = Json::array();
  Json events = Json::array();

  float time() const { return time_; }
  bool playing() const { return playing_; }

 private:
  enum class Property { Position, Rotation, Scale, Rect, Alpha };
  struct Track {
    Object* target;
    Property property;
    int width;  // numbers per key value
    std::vector<std::pair<float, std::vector<float>>> keys;
  };
  struct Event {
    float time;
    Behaviour* receiver;
    const HandlerInfo* handler;
    Json argument;
  };
  void apply(float t);
  std::vector<Track> tracks_;
  std::vector<Event> events_;
  float time_ = 0;
  bool playing_ = false;
};

}  // namespace kr

namespace kr {

class Scene;
class Object;

// The moving cast's small motions, driven by how fast each one goes: people's legs and arms swing,
// four-legged animals trot, a penguin waddles, wheels turn, wings flap. The pieces keep their
// shapes; each named part (MeshPart::partNames) turns about its hinge (a leg at its top, a wing at
// its root, a wheel about its axle) by an angle of the object's stride. Only objects near the
// focus (the ball) are posed, found through a list sorted along the course, so a frame costs
// nothing for the cast far from it. A walker that stops eases back to its rest pose.
class GaitAnimator {
 public:
  // Everything in the scene with named parts whose motion the table knows. Call when a scene starts.
  void collect(Scene& scene);
  // Poses the cast within [focus.z - behind, focus.z + ahead] for a frame of `dt` seconds.
  void step(glm::vec3 focus, float dt);

  float behind = 20.0f, ahead = 110.0f;
  // Diagnostics and tests: how many are known, and how many the last step posed.
  size_t known() const { return cast_.size(); }
  size_t posedLastStep() const { return posed_; }

 private:
  enum class Motion { Swing, Spin, Flap, Waddle };
  // One moving part: the pieces it turns, about which point and axis (in the object's frame), how
  // far at full stride, and in which phase of the stride.
  struct Limb {
    Motion motion;
    std::vector<size_t> pieces;
    glm::vec3 hinge, axis;
    float amplitude;  // radians at full stride (Spin: unused)
    float phase;      // radians
    float radius;     // Spin: the wheel's
  };
  struct Member {
    Object* object;
    float z;
    float stride;  // metres per stride cycle
    std::vector<Limb> limbs;
    std::vector<glm::vec3> restOffset;
    std::vector<glm::quat> restRotation;
    glm::vec3 last{0.0f};
    bool seen = false;
    float cycle = 0;   // radians along the stride
    float spin = 0;    // radians a wheel has turned
    float amount = 0;  // 0 standing .. 1 full stride, eased
  };
  std::vector<Member> cast_;  // sorted by z where each started
  size_t posed_ = 0;
};

}  // namespace kr

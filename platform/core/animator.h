// Keyframed animation of scene objects, with events that call handlers at set times (a kick that
// starts the run, a panel that moves on when its show is over). Runs on game time: a pause holds it.
//
// Scene data: "Animator": {"length": 1.5, "playOnActivate": true, "loop": false,
//   "tracks": [{"target": "LegRight", "property": "rotation", "keys": [[0, [0,0,0]], [1, [-70,0,0]]]}],
//   "events": [{"time": 1.0, "handler": "Leg.EnablePlayerMovement"}]}
// Properties: position, rotation (degrees), scale (3 numbers), rect (UI, 4 numbers), alpha (UI, 1).
#pragma once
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

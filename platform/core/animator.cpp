/*
 * Plays keyframed tracks on scene objects and calls behaviour handlers at set times. resolve()
 * turns the JSON fields into tracks_ and events_ once, with names looked up and keys sorted, so
 * playback does no lookups or checks of its own. Play() rewinds and starts the clock; update()
 * then moves it each frame, calls the events it passed and hands the new time to apply(), which
 * writes the pose into the targets.
 */
#include "platform/core/animator.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace kr {

// A handler named here can be reached from scene data, so one animator's event can start another
// with "Animator.Play".
void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("length", &Animator::length);
  t.field("playOnActivate", &Animator::playOnActivate);
  t.field("loop", &Animator::loop);
  t.field("tracks", &Animator::tracks);
  t.field("events", &Animator::events);
  t.handler("Play", &Animator::Play);
}

// Appends to tracks_ and events_ without clearing them, so a second call would double both. Each
// check builds a context with a longer path, so that a failure names the exact element, such as
// ".../tracks/2/keys/0".
void Animator::resolve(const BindContext& c) {
  if (length <= 0)
    BindContext{c.file, c.path + "/length", c.scene, c.engine}.fail("a length above 0 seconds");
  if (!tracks.is_array())
    BindContext{c.file, c.path + "/tracks", c.scene, c.engine}.fail("an array of tracks");
  for (size_t i = 0; i < tracks.size(); ++i) {
    const Json& t = tracks[i];
    BindContext at{c.file, c.path + "/tracks/" + std::to_string(i), c.scene, c.engine};
    if (!t.is_object() || !t.contains("target") || !t.contains("property") || !t.contains("keys"))
      at.fail("a track {\"target\", \"property\", \"keys\"}");
    Track track{};
    track.target = &BindContext{c.file, at.path + "/target", c.scene, c.engine}.object(t["target"]);
    static const std::tuple<const char*, Property, int> kProperties[] = {{"position", Property::Position, 3},
                                                                         {"rotation", Property::Rotation, 3},
                                                                         {"scale", Property::Scale, 3},
                                                                         {"rect", Property::Rect, 4},
                                                                         {"alpha", Property::Alpha, 1}};
    bool known = false;
    for (auto& [name, property, width] : kProperties)
      if (t["property"] == name) track.property = property, track.width = width, known = true;
    if (!known)
      BindContext{c.file, at.path + "/property", c.scene, c.engine}.fail(
          "one of position, rotation, scale, rect, alpha");
    // apply() writes the rect through the target's ui pointer without testing it, so a target
    // lacking one must be refused here.
    if ((track.property == Property::Rect || track.property == Property::Alpha) && !track.target->ui)
      BindContext{c.file, at.path + "/target", c.scene, c.engine}.fail(
          "an object with a UI element for this property");
    // apply() reads the first and last key unconditionally, so a track needs at least one.
    if (!t["keys"].is_array() || t["keys"].empty())
      BindContext{c.file, at.path + "/keys", c.scene, c.engine}.fail("an array of keys");
    for (size_t k = 0; k < t["keys"].size(); ++k) {
      const Json& key = t["keys"][k];
      BindContext kc{c.file, at.path + "/keys/" + std::to_string(k), c.scene, c.engine};
      if (!key.is_array() || key.size() != 2) kc.fail("a key [time, value]");
      float time = readFloat(key[0], kc);
      std::vector<float> value;
      // A width of 1 takes a bare number, [0.5, 1], not [0.5, [1]].
      if (track.width == 1) {
        value.push_back(readFloat(key[1], kc));
      } else {
        if (!key[1].is_array() || key[1].size() != static_cast<size_t>(track.width))
          kc.fail("a value of " + std::to_string(track.width) + " numbers");
        for (auto& x : key[1]) value.push_back(readFloat(x, kc));
      }
      track.keys.emplace_back(time, std::move(value));
    }
    // Stable, so keys with equal times keep their file order and make a jump: with 5 then 10 both
    // at time 1, the value reaches 5 at 1 and goes on from 10.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    tracks_.push_back(std::move(track));
  }
  if (!events.is_array())
    BindContext{c.file, c.path + "/events", c.scene, c.engine}.fail("an array of events");
  for (size_t i = 0; i < events.size(); ++i) {
    const Json& e = events[i];
    BindContext at{c.file, c.path + "/events/" + std::to_string(i), c.scene, c.engine};
    if (!e.is_object() || !e.contains("time") || !e.contains("handler") || !e["handler"].is_string())
      at.fail("an event {\"time\", \"handler\"}");
    std::string handler = e["handler"].get<std::string>();
    // "Leg.EnablePlayerMovement" splits into type "Leg" and handler "EnablePlayerMovement".
    // Without a dot the type stays null and the handler lookup is skipped.
    auto dot = handler.find('.');
    const BehaviourType* type =
        dot == std::string::npos ? nullptr : c.engine.types().find(handler.substr(0, dot));
    const HandlerInfo* h = type ? type->handler(handler.substr(dot + 1)) : nullptr;
    if (!h) at.fail("a known handler \"Class.Handler\"; \"" + handler + "\" is not one");
    // The first behaviour of that type in scene order receives the event; later ones are ignored.
    Behaviour* receiver = nullptr;
    for (auto& o : c.scene.objects()) {
      for (auto& b : o->behaviours)
        if (b->typeName() == type->name) receiver = receiver ? receiver : b.get();
    }
    if (!receiver) at.fail("a scene object carrying " + type->name);
    events_.push_back({readFloat(e["time"], at), receiver, h, e.value("argument", Json())});
  }
  std::stable_sort(events_.begin(), events_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

void Animator::onActivate() {
  if (playOnActivate) Play();
}

// Also restarts an animation that is already running. The pose at 0 is applied at once rather than
// at the next update.
void Animator::Play() {
  time_ = 0;
  playing_ = true;
  apply(0);
}

void Animator::update() {
  if (!playing_) return;
  float before = time_;
  time_ += engine().time().delta();
  // The start of the interval is excluded and its end included, so an event at 1.0 is called on a
  // step from 0.9 to 1.1 and not again on the step from 1.1. This comes before the clamp below,
  // while time_ still holds the full step.
  for (const Event& e : events_)
    if (e.time > before && e.time <= time_) e.handler->call(*e.receiver, e.argument);
  if (time_ >= length) {
    if (loop) {
      // Keeps the overshoot: with length 1.5, a time of 1.6 becomes 0.1.
      time_ = std::fmod(time_, length);
    } else {
      // Stops exactly on the end, so the apply() below leaves the targets in their final pose.
      time_ = length;
      playing_ = false;
    }
  }
  apply(time_);
}

void Animator::apply(float t) {
  for (Track& track : tracks_) {
    std::vector<float> v(static_cast<size_t>(track.width));
    auto& keys = track.keys;
    if (t <= keys.front().first) {
      v = keys.front().second;
    } else if (t >= keys.back().first) {
      v = keys.back().second;
    } else {
      // t lies strictly between the first and last key here, so the search ends inside the list.
      // Between keys 0 at time 0 and -70 at time 1, t = 0.25 gives -17.5.
      size_t i = 1;
      while (keys[i].first < t) ++i;
      float span = keys[i].first - keys[i - 1].first;
      float u = span > 0 ? (t - keys[i - 1].first) / span : 1.0f;
      for (size_t k = 0; k < v.size(); ++k)
        v[k] = keys[i - 1].second[k] + (keys[i].second[k] - keys[i - 1].second[k]) * u;
    }
    Object& o = *track.target;
    switch (track.property) {
      case Property::Position:
        o.setPosition({v[0], v[1], v[2]});
        break;
      case Property::Rotation:
        // The angles were mixed in degrees before this conversion, so keys of 0 and 360 make a
        // full turn.
        o.transform.rotation = glm::quat(glm::radians(glm::vec3{v[0], v[1], v[2]}));
        o.noteMoved();
        break;
      case Property::Scale:
        o.transform.scale = {v[0], v[1], v[2]};
        o.noteMoved();
        break;
      case Property::Rect:
        o.ui->rect = {v[0], v[1], v[2], v[3]};
        break;
      case Property::Alpha:
        if (auto* img = o.uiAs<Image>()) img->color.a = v[0];
        if (auto* label = o.uiAs<Label>()) label->color.a = v[0];
        if (auto* button = o.uiAs<Button>()) button->color.a = v[0], button->textColor.a = v[0];
        break;
    }
  }
}

void registerAnimator(TypeRegistry& registry) {
  BehaviourType t;
  t.name = "Animator";
  // The hook mask lets the engine's loops visit an animator only for the hooks its class
  // overrides.
  t.create = [] {
    auto a = std::make_unique<Animator>();
    a->setHooks(hooksOf<Animator>());
    return a;
  };
  TypeBuilder<Animator> builder(t);
  Animator::describe(builder);
  registry.add(std::move(t));
}

}  // namespace kr

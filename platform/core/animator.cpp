/*
 * Moves scene objects in two independent ways. Animator plays keyframes from scene data: resolve
 * turns the JSON into tracks and events bound to objects, Play rewinds, and update advances the
 * clock, fires the events it passed and writes interpolated values into the targets. GaitAnimator
 * derives its motion from speed instead: collect records the limbs and rest pose of meshes with
 * known part names, and step measures how far each figure moved and turns its pieces away from
 * that rest pose. resolve has to run before Play, and collect before step, because the later call
 * works on the lists the earlier one built.
 */
#include "platform/core/animator.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace kr {

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("length", &Animator::length);
  t.field("playOnActivate", &Animator::playOnActivate);
  t.field("loop", &Animator::loop);
  t.field("tracks", &Animator::tracks);
  t.field("events", &Animator::events);
  // Lets an event in scene data start an animator by name, as "Animator.Play".
  t.handler("Play", &Animator::Play);
}

// Checks the data once so that update and apply can run without checks. The lines after a fail
// rely on it not returning. Expects one call per animator, since it appends to tracks_ and events_
// without clearing them, and the raw pointers it stores need the scene's objects to outlive their
// use.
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
    // apply writes through the target's ui for these two without testing it.
    if ((track.property == Property::Rect || track.property == Property::Alpha) && !track.target->ui)
      BindContext{c.file, at.path + "/target", c.scene, c.engine}.fail(
          "an object with a UI element for this property");
    // An empty list is refused because apply reads the first and last key unconditionally.
    if (!t["keys"].is_array() || t["keys"].empty())
      BindContext{c.file, at.path + "/keys", c.scene, c.engine}.fail("an array of keys");
    for (size_t k = 0; k < t["keys"].size(); ++k) {
      const Json& key = t["keys"][k];
      BindContext kc{c.file, at.path + "/keys/" + std::to_string(k), c.scene, c.engine};
      if (!key.is_array() || key.size() != 2) kc.fail("a key [time, value]");
      float time = readFloat(key[0], kc);
      std::vector<float> value;
      // A property of width 1 takes a bare number, [0.5, 1]; the wider ones take an array of
      // exactly that many.
      if (track.width == 1) {
        value.push_back(readFloat(key[1], kc));
      } else {
        if (!key[1].is_array() || key[1].size() != static_cast<size_t>(track.width))
          kc.fail("a value of " + std::to_string(track.width) + " numbers");
        for (auto& x : key[1]) value.push_back(readFloat(x, kc));
      }
      track.keys.emplace_back(time, std::move(value));
    }
    // apply needs keys in time order. Being stable, the sort lets two keys at one time make a
    // jump: with 0 at 0 s, 10 at 1 s, 50 at 1 s and 60 at 2 s, the value is 10 at 1 s and 55 at
    // 1.5 s.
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
    // "Leg.EnablePlayerMovement" splits into the type "Leg" and its handler
    // "EnablePlayerMovement"; a name without a dot finds no type and fails below.
    auto dot = handler.find('.');
    const BehaviourType* type =
        dot == std::string::npos ? nullptr : c.engine.types().find(handler.substr(0, dot));
    const HandlerInfo* h = type ? type->handler(handler.substr(dot + 1)) : nullptr;
    if (!h) at.fail("a known handler \"Class.Handler\"; \"" + handler + "\" is not one");
    // The first carrier of the type in scene order receives the event; later ones are passed over.
    Behaviour* receiver = nullptr;
    for (auto& o : c.scene.objects()) {
      for (auto& b : o->behaviours)
        if (b->typeName() == type->name) receiver = receiver ? receiver : b.get();
    }
    if (!receiver) at.fail("a scene object carrying " + type->name);
    events_.push_back({readFloat(e["time"], at), receiver, h, e.value("argument", Json())});
  }
  // When one long frame passes several events they fire in time order, and those with equal times
  // in the order of the data.
  std::stable_sort(events_.begin(), events_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

void Animator::onActivate() {
  if (playOnActivate) Play();
}

// Restarts from the beginning even while playing, and poses the targets at once instead of waiting
// for the next update.
void Animator::Play() {
  time_ = 0;
  playing_ = true;
  apply(0);
}

void Animator::update() {
  if (!playing_) return;
  float before = time_;
  time_ += engine().time().delta();
  // The window excludes its start and includes its end, so an event exactly on a frame's end fires
  // in that frame and not again in the next. Handlers run before apply, so a tracked value they
  // set on a target is overwritten below.
  for (const Event& e : events_)
    if (e.time > before && e.time <= time_) e.handler->call(*e.receiver, e.argument);
  if (time_ >= length) {
    if (loop) {
      // Keeps the overshoot so the loop holds its pace: with a length of 1.5, a time of 1.6
      // becomes about 0.1.
      time_ = std::fmod(time_, length);
    } else {
      // Clamped so that the apply below, which still runs this frame, leaves the targets at the
      // pose for the full length.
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
    // Outside the keys the nearest one holds; this also means the search below always finds a key
    // at or after t.
    if (t <= keys.front().first) {
      v = keys.front().second;
    } else if (t >= keys.back().first) {
      v = keys.back().second;
    } else {
      size_t i = 1;
      while (keys[i].first < t) ++i;
      float span = keys[i].first - keys[i - 1].first;
      // Share of the way between the two keys: from 0 at 0 s to -70 at 1 s, t = 0.5 gives u = 0.5
      // and a value of -35.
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
        // The angles are interpolated in degrees and only then made a quaternion, so keys of 0 and
        // 360 give a full turn.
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
  t.create = [] {
    auto a = std::make_unique<Animator>();
    a->setHooks(hooksOf<Animator>());
    return a;
  };
  // The builder fills t, so describing has to come before t is moved into the registry.
  TypeBuilder<Animator> builder(t);
  Animator::describe(builder);
  registry.add(std::move(t));
}

}  // namespace kr

namespace kr {
namespace {

constexpr float kPi = 3.14159265f;

// The parts the gaits know, by name: how each moves and in which phase of the stride. A person's
// arms swing against the leg on their side; a four-legged animal trots, diagonal pairs together.
struct PartRule {
  const char* name;
  // collect casts this number straight to GaitAnimator::Motion, so it must follow that enum's
  // order. Waddle has no row because collect builds it itself.
  int motion;  // 0 swing, 1 spin, 2 flap
  float degrees;
  float phase;  // in half cycles
};
constexpr PartRule kRules[] = {
    {"legLeft", 0, 32, 0},       {"legRight", 0, 32, 1},       {"armLeft", 0, 28, 1},
    {"armRight", 0, 28, 0},      {"legFrontLeft", 0, 28, 0},   {"legBackRight", 0, 28, 0},
    {"legFrontRight", 0, 28, 1}, {"legBackLeft", 0, 28, 1},    {"neck", 0, 6, 0.5f},
    {"trunk", 0, 10, 0.5f},      {"earLeft", 0, 12, 0},        {"earRight", 0, 12, 1},
    {"wheelFrontLeft", 1, 0, 0}, {"wheelFrontRight", 1, 0, 0}, {"wheelBackLeft", 1, 0, 0},
    {"wheelBackRight", 1, 0, 0}, {"wingLeft", 2, 40, 0},       {"wingRight", 2, 40, 0},
};

// Metres per stride at a walk: a person's step pair, a longer one for a big animal.
float strideOf(const MeshPart& m) {
  // Wings are tested first, so a winged model takes this stride even if it also has four legs.
  if (m.partIndex("wingLeft") >= 0) return 2.5f;
  if (m.partIndex("legFrontLeft") >= 0) return 2.2f;
  return 1.6f;
}

}  // namespace

// Rebuilds the cast from nothing. Each member's z stays the one it has here, which keeps the list
// sorted for the search in step.
void GaitAnimator::collect(Scene& scene) {
  cast_.clear();
  for (auto& owned : scene.objects()) {
    Object& o = *owned;
    if (!o.mesh || !o.mesh->partNames || o.mesh->pieces.empty()) continue;
    const MeshPart& m = *o.mesh;
    Member member{&o, o.transform.position.z, strideOf(m), {}, {}, {}};
    for (const PartRule& rule : kRules) {
      const int part = m.partIndex(rule.name);
      if (part < 0) continue;
      Limb limb{static_cast<Motion>(rule.motion),
                {},
                glm::vec3(0),
                glm::vec3(1, 0, 0),
                glm::radians(rule.degrees),
                rule.phase * kPi,
                0.5f};
      float top = -1e9f;
      for (size_t i = 0; i < m.pieces.size(); ++i) {
        const SubMesh& p = m.pieces[i];
        if (p.part != part) continue;
        limb.pieces.push_back(i);
        if (limb.pieces.size() == 1) limb.hinge = p.offset;
        top = std::max(top, p.offset.y + p.size.y / 2);
        // The floor keeps the division by radius in step finite for a piece with no width.
        limb.radius = std::max(0.05f, std::max(p.size.x, p.size.z) / 2);
      }
      if (limb.motion == Motion::Swing) {
        limb.hinge.y = top;  // a leg or an arm hangs from its top
      } else if (limb.motion == Motion::Flap) {
        // A wing hinges at its root beside the body and flaps about the body's long axis.
        const SubMesh& p = m.pieces[limb.pieces.front()];
        // Finds the edge nearest the body: a wing centred at x = -0.5 and 0.6 wide hinges at -0.2,
        // its mirror image at 0.2.
        limb.hinge.x = p.offset.x - std::copysign(p.size.x / 2, p.offset.x);
        // Opposite axes make the same angle lower or raise both wings together.
        limb.axis = glm::vec3(0, 0, p.offset.x < 0 ? 1.0f : -1.0f);
      }
      member.limbs.push_back(std::move(limb));
    }
    // A penguin (feet, no legs) waddles: the whole figure rocks from foot to foot.
    if (m.partIndex("feet") >= 0 && m.partIndex("legLeft") < 0) {
      Limb rock{Motion::Waddle, {}, glm::vec3(0), glm::vec3(0, 0, 1), glm::radians(9.0f), 0, 0};
      float bottom = 1e9f;
      for (size_t i = 0; i < m.pieces.size(); ++i) {
        rock.pieces.push_back(i);
        bottom = std::min(bottom, m.pieces[i].offset.y - m.pieces[i].size.y / 2);
      }
      // The pivot is the lowest point of the figure, so it rocks on the ground and not about its
      // middle.
      rock.hinge.y = bottom;
      member.limbs.push_back(std::move(rock));
      member.stride = 0.8f;
    }
    if (member.limbs.empty()) continue;
    // step computes each pose from these copies and not from the previous frame, so rounding
    // errors don't build up.
    for (const SubMesh& p : m.pieces) {
      member.restOffset.push_back(p.offset);
      member.restRotation.push_back(p.rotation);
    }
    cast_.push_back(std::move(member));
  }
  std::sort(cast_.begin(), cast_.end(), [](const Member& a, const Member& b) { return a.z < b.z; });
}

void GaitAnimator::step(glm::vec3 focus, float dt) {
  // Reset before the early return, so a frame with no time reports none posed; that return also
  // protects the division by dt.
  posed_ = 0;
  if (dt <= 0) return;
  // Binary search for the near end of the window: with the default reach and the focus at z = 100,
  // members from 80 to 210 are visited.
  auto first = std::lower_bound(cast_.begin(), cast_.end(), focus.z - behind,
                                [](const Member& m, float z) { return m.z < z; });
  for (auto it = first; it != cast_.end() && it->z <= focus.z + ahead; ++it) {
    Member& m = *it;
    Object& o = *m.object;
    if (!o.activeInHierarchy() || o.markedForDestroy() || !o.mesh) continue;
    const glm::vec3 now = o.transform.position;
    // At first sight there is no earlier position to compare with, so the speed is taken as 0.
    const float speed = m.seen ? glm::length(now - m.last) / dt : 0.0f;
    m.last = now;
    m.seen = true;
    // Eased toward the stride the speed asks for (a walk at 1.5 m/s and up is a full one).
    const float target = std::clamp(speed / 1.5f, 0.0f, 1.0f);
    // At 60 frames a second this closes a tenth of the gap per frame; the cap at 1 stops a long
    // frame from overshooting.
    m.amount += (target - m.amount) * std::min(1.0f, dt * 6.0f);
    // Easing alone would only creep towards 0, so a small remainder is cut off. The rest pose is
    // written once, and later frames at rest skip straight on. The test on target keeps a figure
    // that is just starting from being caught here.
    if (m.amount < 1e-3f && target == 0) {
      if (m.amount != 0) {  // at rest: back to the pose the model has
        m.amount = 0;
        for (size_t i = 0; i < o.mesh->pieces.size() && i < m.restOffset.size(); ++i) {
          o.mesh->pieces[i].offset = m.restOffset[i];
          o.mesh->pieces[i].rotation = m.restRotation[i];
        }
      }
      continue;
    }
    // Advances by distance covered, not by time, so the steps match the ground: 0.8 m on a stride
    // of 1.6 m is half a cycle.
    m.cycle = std::fmod(m.cycle + 2 * kPi * speed * dt / m.stride, 2 * kPi);
    bool spun = false;
    std::vector<SubMesh>& pieces = o.mesh->pieces;
    for (const Limb& limb : m.limbs) {
      glm::quat turn;
      if (limb.motion == Motion::Spin) {
        // The wheels share one angle, advanced once a frame using the first wheel's radius;
        // without the flag four wheels would add it four times. Distance over radius gives
        // radians: 0.5 m at 0.25 m is 2.
        if (!spun) m.spin = std::fmod(m.spin + speed * dt / limb.radius, 2 * kPi);  // rolled, not slid
        spun = true;
        turn = glm::angleAxis(-m.spin, glm::vec3(1, 0, 0));
      } else {
        const float wave =
            limb.motion == Motion::Flap ? std::sin(2 * m.cycle + limb.phase) : std::sin(m.cycle + limb.phase);
        // amount scales the swing: a 32 degree leg at half stride peaks at 16. Wings use twice the
        // cycle, so they beat twice per stride.
        turn = glm::angleAxis(limb.amplitude * m.amount * wave, limb.axis);
      }
      for (size_t i : limb.pieces) {
        // Guards against a mesh whose piece count has changed since collect.
        if (i >= pieces.size() || i >= m.restOffset.size()) continue;
        if (limb.motion == Motion::Spin) {
          pieces[i].rotation = turn * m.restRotation[i];  // about its own axle: the centre stays
        } else {
          // Turns the centre about the hinge: with the hinge at y = 0.8 and the centre at 0.4, 30
          // degrees about x moves the centre to y = 0.45, z = -0.2.
          pieces[i].offset = limb.hinge + turn * (m.restOffset[i] - limb.hinge);
          pieces[i].rotation = turn * m.restRotation[i];
        }
      }
    }
    ++posed_;
  }
}

}  // namespace kr

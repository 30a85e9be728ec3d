#include "platform/app/harness.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <set>
#include <sstream>

#include "platform/ads/local_advert_service.h"
#include "platform/app/session.h"
#include "platform/core/type_registry.h"
#include "platform/core/variables.h"
#include "platform/ui/layout.h"
#include "platform/ui/pointer_router.h"

namespace kr {
namespace {

using Json = nlohmann::ordered_json;

Json vec(glm::vec3 v) {
  return Json::array({v.x, v.y, v.z});
}

bool parseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end && *end == 0 && !s.empty() && std::isfinite(out);
}

bool parseLong(const std::string& s, long& out) {
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  return end && *end == 0 && !s.empty();
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The rest of the line after the first `n` words (for JSON and text arguments).
std::string restAfter(const std::string& line, int n) {
  size_t i = 0;
  for (int k = 0; k < n; ++k) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  }
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  std::string rest = line.substr(i);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
  return rest;
}

}  // namespace

std::optional<int> Harness::fail(int status, const std::string& what) {
  err_ << "line " << line_ << ": " << what << "\n";
  err_.flush();
  return status;
}

bool Harness::runFrames(long count) {
  for (long i = 0; i < count; ++i) {
    session_.runFrame();
    if (session_.engine().loadFailure()) return false;
    if (session_.engine().quitRequested()) return true;
  }
  return true;
}

std::optional<int> Harness::execute(const std::string& raw, int lineNumber) {
  line_ = lineNumber;
  std::vector<std::string> w = words(raw);
  if (w.empty() || w[0][0] == '#') return std::nullopt;
  const std::string& cmd = w[0];
  Engine& engine = session_.engine();
  auto needs = [&](size_t n, const char* usage) -> bool {
    return w.size() == n + 1 || (fail(kBadCommand, std::string("usage: ") + usage), false);
  };
  auto sceneOr = [&]() -> Scene* { return engine.scene(); };
  std::optional<int> result;

  if (cmd == "frames") {
    long n = 0;
    if (!needs(1, "frames N")) return kBadCommand;
    if (!parseLong(w[1], n) || n < 0)
      return fail(kBadCommand, "frames takes a count of 0 or more, not \"" + w[1] + "\"");
    if (!runFrames(n)) return fail(kBadCommand, *engine.loadFailure());
  } else if (cmd == "dt") {
    float s = 0;
    if (!needs(1, "dt SECONDS")) return kBadCommand;
    if (!parseFloat(w[1], s) || s < 0 || s > 10)
      return fail(kBadCommand, "dt takes seconds from 0 to 10, not \"" + w[1] + "\"");
    session_.frameDelta = s;
  } else if (cmd == "press") {
    if (!needs(1, "press Class.Handler")) return kBadCommand;
    if (!sceneOr() || !PointerRouter::press(*engine.scene(), w[1]))
      return fail(kNoSuchHandler,
                  "no button in scene \"" + engine.activeSceneName() + "\" is bound to " + w[1]);
  } else if (cmd == "tap" || cmd == "drag") {
    size_t n = cmd == "tap" ? 2 : 4;
    if (!needs(n, cmd == "tap" ? "tap X Y" : "drag X1 Y1 X2 Y2")) return kBadCommand;
    float v[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < n; ++i)
      if (!parseFloat(w[i + 1], v[i]))
        return fail(kBadCommand, cmd + " takes canvas coordinates, not \"" + w[i + 1] + "\"");
    float ex = n == 2 ? v[0] : v[2], ey = n == 2 ? v[1] : v[3];
    session_.queuePointer({PointerEvent::Type::Down, 0, v[0], v[1]});
    if (n == 4) session_.queuePointer({PointerEvent::Type::Move, 0, ex, ey});
    session_.queuePointer({PointerEvent::Type::Up, 0, ex, ey});
  } else if (cmd == "joystick") {
    float h = 0;
    if (!needs(1, "joystick H")) return kBadCommand;
    if (!parseFloat(w[1], h) || h < -1 || h > 1)
      return fail(kBadCommand, "joystick takes an axis from -1 to 1, not \"" + w[1] + "\"");
    engine.input().heldAxis = h;
  } else if (cmd == "invoke") {
    if (w.size() < 2) return fail(kBadCommand, "usage: invoke Class.Handler [ARGUMENT]");
    auto dot = w[1].find('.');
    const BehaviourType* type = dot == std::string::npos ? nullptr : engine.types().find(w[1].substr(0, dot));
    const HandlerInfo* handler = type ? type->handler(w[1].substr(dot + 1)) : nullptr;
    Behaviour* receiver = nullptr;
    if (handler && sceneOr())
      for (auto& o : engine.scene()->objects()) {
        for (auto& b : o->behaviours)
          if (b->typeName() == type->name && !o->markedForDestroy()) receiver = b.get();
        if (receiver) break;
      }
    if (!receiver)
      return fail(kNoSuchHandler,
                  "no behaviour in scene \"" + engine.activeSceneName() + "\" has the handler " + w[1]);
    Json argument;
    std::string rest = restAfter(raw, 2);
    if (!rest.empty())
      argument = Json::parse(rest, nullptr, false).is_discarded() ? Json(rest) : Json::parse(rest);
    handler->call(*receiver, argument);
  } else if (cmd == "until-scene") {
    if (w.size() != 2 && w.size() != 3) return fail(kBadCommand, "usage: until-scene NAME [SECONDS]");
    float limit = 60;
    if (w.size() == 3 && (!parseFloat(w[2], limit) || limit < 0))
      return fail(kBadCommand, "until-scene takes seconds, not \"" + w[2] + "\"");
    double waited = 0;
    while (engine.activeSceneName() != w[1]) {
      if (waited >= limit)
        return fail(kTimedOut, "scene \"" + w[1] + "\" was not loaded within " + w.back() +
                                   " s (still in \"" + engine.activeSceneName() + "\")");
      if (!runFrames(1)) return fail(kBadCommand, *engine.loadFailure());
      if (engine.quitRequested()) break;
      waited += session_.frameDelta > 0 ? session_.frameDelta : 1.0 / 60.0;
    }
  } else if (cmd == "load") {
    if (!needs(1, "load SCENE")) return kBadCommand;
    long index = 0;
    bool ok = parseLong(w[1], index) ? engine.requestLoad(static_cast<int>(index)) : engine.requestLoad(w[1]);
    if (!ok) return fail(kBadCommand, "\"" + w[1] + "\" is not a scene of the build list");
  } else if (cmd == "set") {
    if (w.size() < 3) return fail(kBadCommand, "usage: set Class.field JSON");
    Json value = Json::parse(restAfter(raw, 2), nullptr, false);
    if (value.is_discarded())
      return fail(kBadCommand, "set takes a JSON value, not \"" + restAfter(raw, 2) + "\"");
    std::string error;
    if (!engine.variables().set(w[1], value, error)) return fail(kBadCommand, error);
  } else if (cmd == "pref-int") {
    long v = 0;
    if (!needs(2, "pref-int KEY N")) return kBadCommand;
    if (!parseLong(w[2], v) || v < INT32_MIN || v > INT32_MAX)
      return fail(kBadCommand, "pref-int takes a 32-bit integer, not \"" + w[2] + "\"");
    session_.prefs().setInt(w[1], static_cast<int32_t>(v));
    session_.prefs().commit();
  } else if (cmd == "pref-string") {
    if (w.size() < 2) return fail(kBadCommand, "usage: pref-string KEY TEXT");
    session_.prefs().setString(w[1], restAfter(raw, 2));
    session_.prefs().commit();
  } else if (cmd == "place" || cmd == "push") {
    if (!needs(4, cmd == "place" ? "place NAME X Y Z" : "push NAME VX VY VZ")) return kBadCommand;
    Object* o = sceneOr() ? engine.scene()->find(w[1]) : nullptr;
    if (!o)
      return fail(kBadCommand,
                  "no object named \"" + w[1] + "\" in scene \"" + engine.activeSceneName() + "\"");
    glm::vec3 v;
    for (int i = 0; i < 3; ++i)
      if (!parseFloat(w[static_cast<size_t>(i) + 2], v[i]))
        return fail(kBadCommand, cmd + " takes three numbers");
    if (cmd == "place") {
      o->setPosition(v);
    } else {
      if (!o->body) return fail(kBadCommand, "\"" + w[1] + "\" has no physics body to push");
      o->body->setVelocity(v);
    }
  } else if (cmd == "objects") {
    if (w.size() > 2) return fail(kBadCommand, "usage: objects [TAG]");
    out_ << objects(w.size() == 2 ? w[1] : "").dump() << "\n";
  } else if (cmd == "ads") {
    if (w.size() != 3 || (w[1] != "ready" && w[1] != "result"))
      return fail(kBadCommand, "usage: ads ready BOOL | ads result RESULT");
    if (w[1] == "ready") {
      if (w[2] != "true" && w[2] != "false")
        return fail(kBadCommand, "ads ready takes true or false, not \"" + w[2] + "\"");
      session_.adverts().forceReady(w[2] == "true");
    } else {
      auto r = parseAdvertResult(w[2]);
      if (!r) return fail(kBadCommand, "ads result takes Finished, Skipped or Failed, not \"" + w[2] + "\"");
      session_.adverts().scriptNextResult(*r);
    }
  } else if (cmd == "state") {
    if (!needs(0, "state")) return kBadCommand;
    out_ << state().dump() << "\n";
  } else if (cmd == "screenshot") {
    if (!needs(1, "screenshot FILE.png")) return kBadCommand;
    std::string error;
    if (!session_.screenshot(w[1], error)) return fail(kBadCommand, error);
  } else if (cmd == "quit") {
    result = kDone;
  } else {
    return fail(kBadCommand, "unknown command \"" + cmd + "\"");
  }
  out_.flush();
  return result;
}

int Harness::run(std::istream& script) {
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    if (auto status = execute(line, ++number)) return *status;
    if (session_.engine().quitRequested()) return kDone;
  }
  return kDone;
}

Json Harness::objects(const std::string& tag) {
  Json list = Json::array();
  Scene* scene = session_.engine().scene();
  if (!scene) return list;
  for (auto& o : scene->objects()) {
    if (o->markedForDestroy() || (!tag.empty() && o->tag() != tag)) continue;
    Json j;
    j["name"] = o->name();
    j["tag"] = o->tag();
    j["position"] = vec(o->body ? o->body->position() : o->transform.position);
    j["active"] = o->activeInHierarchy();
    // Where a UI element is laid out on this screen, in the canvas units `tap` and `drag` take.
    if (o->ui) {
      UiRect r = laidOut(*o->ui, session_.engine().screen());
      j["rect"] = Json::array({r.x, r.y, r.w, r.h});
    }
    list.push_back(j);
  }
  return list;
}

Json Harness::state() {
  Engine& engine = session_.engine();
  Json s;
  s["frame"] = engine.frameCount();
  s["scene"] = {{"name", engine.activeSceneName()}, {"index", engine.activeSceneBuildIndex()}};
  s["timeScale"] = engine.time().timeScale();
  s["vars"] = engine.variables().all();
  Json prefs = Json::object();
  for (auto& [k, v] : session_.prefs().all()) {
    if (std::holds_alternative<int32_t>(v))
      prefs[k] = std::get<int32_t>(v);
    else
      prefs[k] = std::get<std::string>(v);
  }
  s["prefs"] = prefs;
  Json labels = Json::object(), widgets = Json::object();
  s["player"] = nullptr;
  if (Scene* scene = engine.scene()) {
    std::set<const Object*> live;
    for (auto& o : scene->objects())
      if (!o->markedForDestroy()) live.insert(o.get());
    if (Object* p = scene->find("Player"); p && p->body)
      s["player"] = {{"position", vec(p->body->position())}, {"velocity", vec(p->body->velocity())}};
    for (auto& o : scene->objects()) {
      for (auto& b : o->behaviours) {
        const BehaviourType* type = engine.types().find(b->typeName());
        for (auto& f : type->fields) {
          if (!f.widget || !f.referenced) continue;
          std::vector<const Object*> refs = f.referenced(*b);
          for (size_t i = 0; i < refs.size(); ++i) {
            const Object* r = refs[i];
            if (!r || !live.count(r)) continue;
            std::string key = type->name + "." + f.name;
            if (f.isList) {
              key += '[';
              key += std::to_string(i);
              key += ']';
            }
            Json wj = {{"active", r->activeInHierarchy()}};
            if (auto* label = r->uiAs<Label>()) labels[key] = label->text;
            if (auto* button = r->uiAs<Button>()) wj["interactable"] = button->interactable;
            widgets[key] = wj;
          }
        }
      }
    }
  }
  s["labels"] = labels;
  s["widgets"] = widgets;
  s["sounds"] = engine.takeSounds();
  s["log"] = session_.log().takeRecent();
  s["adverts"] = session_.adverts().takeShown();
  s["music"] = engine.music() ? Json(*engine.music()) : Json(nullptr);
  return s;
}

}  // namespace kr

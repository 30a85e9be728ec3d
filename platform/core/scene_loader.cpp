#include "platform/core/scene_loader.h"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/load_error.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/ui/layout.h"

namespace kr {
namespace {

// Where a piece of JSON came from: errors point into the right file.
struct Where {
  std::string file;
  std::string path;
  Where at(const std::string& key) const { return {file, path + "/" + key}; }
  Where at(size_t i) const { return {file, path + "/" + std::to_string(i)}; }
  [[noreturn]] void fail(const std::string& expected) const { throw LoadError(file, path, expected); }
};

struct PendingObject {
  Object* object;
  Json source;
  Where where;
};

Json parseFile(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw LoadError(file, "", "a readable scene file");
  std::stringstream buffer;
  buffer << in.rdbuf();
  try {
    return Json::parse(buffer.str());
  } catch (const Json::exception& e) {  // a syntax error, or a number too large for any type
    throw LoadError(file, "", std::string("valid JSON (") + e.what() + ")");
  }
}

void allowOnly(const Json& source, const Where& w, std::initializer_list<const char*> keys) {
  if (!source.is_object()) w.fail("an object");
  for (auto& [k, v] : source.items()) {
    bool known = false;
    for (const char* a : keys) known = known || k == a;
    if (!known) {
      std::string list;
      for (const char* a : keys) list += std::string(list.empty() ? "" : ", ") + a;
      w.at(k).fail("one of the keys " + list + "; \"" + k + "\" is unknown");
    }
  }
}

class Loader {
 public:
  Loader(Engine& engine, Scene& scene, std::string file)
      : engine_(engine), scene_(scene), file_(std::move(file)) {}

  void load(const Json& root) {
    Where w{file_, ""};
    allowOnly(root, w, {"objects", "environment"});
    if (root.contains("environment")) readEnvironment(root["environment"], w.at("environment"));
    if (!root.contains("objects") || !root["objects"].is_array()) w.at("objects").fail("an array of objects");
    std::vector<std::pair<Json, Where>> sources;
    expand(root["objects"], w.at("objects"), sources, 0);
    for (auto& [source, where] : sources) build(source, where, nullptr);
    for (auto& p : pending_) attachBehaviours(p);
    for (auto& p : pending_) bindFields(p);
    for (auto& p : pending_) bindButton(p);
    for (auto& p : pending_) resolveBehaviours(p);
  }

 private:
  // Replaces prefab entries by the prefab's objects, with their overrides merged in by name.
  void expand(const Json& list, const Where& w, std::vector<std::pair<Json, Where>>& out, int depth) {
    if (!list.is_array()) w.fail("an array of objects");
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& entry = list[i];
      Where ew = w.at(i);
      if (!entry.is_object()) ew.fail("an object");
      if (!entry.contains("prefab")) {
        out.emplace_back(entry, ew);
        continue;
      }
      allowOnly(entry, ew, {"prefab", "overrides", "remove"});
      if (depth > 8) ew.fail("prefabs nested at most 8 deep");
      if (!entry["prefab"].is_string()) ew.at("prefab").fail("the name of a prefab");
      std::string name = entry["prefab"].get<std::string>();
      for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
          ew.at("prefab").fail("a prefab name of letters, digits, '-' and '_'");
      std::string prefabFile = engine_.assetsFolder() + "/prefabs/" + name + ".json";
      Json prefab = parseFile(prefabFile);
      Where pw{prefabFile, ""};
      allowOnly(prefab, pw, {"objects"});
      std::vector<std::pair<Json, Where>> inner;
      expand(prefab["objects"], pw.at("objects"), inner, depth + 1);
      std::set<std::string> removed;
      if (entry.contains("remove")) {
        if (!entry["remove"].is_array()) ew.at("remove").fail("an array of object names");
        for (auto& r : entry["remove"]) {
          if (!r.is_string()) ew.at("remove").fail("an array of object names");
          removed.insert(r.get<std::string>());
        }
      }
      if (entry.contains("overrides")) {
        const Json& ov = entry["overrides"];
        if (!ov.is_object()) ew.at("overrides").fail("an object of overrides by object name");
        for (auto& [target, patch] : ov.items()) {
          bool applied = false;
          for (auto& [source, where] : inner) applied = applied || mergeInto(source, target, patch);
          if (!applied)
            ew.at("overrides").at(target).fail("the name of an object of prefab \"" + name + "\"");
        }
      }
      for (auto& item : inner)
        if (!item.first.contains("name") || !item.first["name"].is_string() ||
            !removed.count(item.first["name"].get<std::string>()))
          out.push_back(std::move(item));
    }
  }

  // Merges `patch` into the object called `target` within `source` or its children.
  static bool mergeInto(Json& source, const std::string& target, const Json& patch) {
    if (source.contains("name") && source["name"].is_string() &&
        source["name"].get<std::string>() == target) {
      source.merge_patch(patch);
      return true;
    }
    if (source.contains("children") && source["children"].is_array())
      for (auto& child : source["children"])
        if (mergeInto(child, target, patch)) return true;
    return false;
  }

  BindContext context(const Where& w) { return BindContext{w.file, w.path, scene_, engine_}; }

  void readEnvironment(const Json& e, const Where& w) {
    allowOnly(e, w,
              {"skyTop", "skyHorizon", "sunDirection", "sunColor", "ambient", "fogStart", "fogEnd",
               "sphereShadows", "gravity"});
    Environment& env = scene_.environment;
    auto vec = [&](const char* k, glm::vec3& out) {
      if (e.contains(k)) out = glm::vec3(readColor(e[k], context(w.at(k))));
    };
    vec("skyTop", env.skyTop);
    vec("skyHorizon", env.skyHorizon);
    vec("sunColor", env.sunColor);
    vec("ambient", env.ambient);
    if (e.contains("sunDirection"))
      env.sunDirection = readVec3(e["sunDirection"], context(w.at("sunDirection")));
    if (e.contains("fogStart")) env.fogStart = readFloat(e["fogStart"], context(w.at("fogStart")));
    if (e.contains("fogEnd")) env.fogEnd = readFloat(e["fogEnd"], context(w.at("fogEnd")));
    if (e.contains("sphereShadows"))
      env.sphereShadows = readBool(e["sphereShadows"], context(w.at("sphereShadows")));
    // The pull on falling bodies: a level chooses how fast a ball off its edge drops out of play.
    if (e.contains("gravity")) engine_.physics().setGravity(readVec3(e["gravity"], context(w.at("gravity"))));
  }

  void build(const Json& source, const Where& w, Object* parent) {
    allowOnly(source, w,
              {"name", "tag", "active", "position", "rotation", "scale", "mesh", "body", "sound", "camera",
               "trail", "ui", "behaviours", "children"});
    if (!source.contains("name") || !source["name"].is_string() || source["name"].get<std::string>().empty())
      w.at("name").fail("a non-empty object name");
    auto object = std::make_unique<Object>(engine_, source["name"].get<std::string>());
    Object* o = scene_.add(std::move(object));
    if (parent) parent->addChild(o);
    if (source.contains("tag")) o->setTag(readString(source["tag"], context(w.at("tag"))));
    if (source.contains("active")) o->setActive(readBool(source["active"], context(w.at("active"))));
    if (source.contains("position"))
      o->transform.position = readVec3(source["position"], context(w.at("position")));
    if (source.contains("rotation"))
      o->transform.rotation =
          glm::quat(glm::radians(readVec3(source["rotation"], context(w.at("rotation")))));
    if (source.contains("scale")) o->transform.scale = readVec3(source["scale"], context(w.at("scale")));
    if (source.contains("mesh")) readMesh(*o, source["mesh"], w.at("mesh"));
    if (source.contains("camera")) readCamera(*o, source["camera"], w.at("camera"));
    if (source.contains("sound")) readSound(*o, source["sound"], w.at("sound"));
    if (source.contains("trail")) readTrail(*o, source["trail"], w.at("trail"));
    if (source.contains("ui")) readUi(*o, source["ui"], w.at("ui"), parent);
    if (source.contains("body")) readBody(*o, source["body"], w.at("body"));
    pending_.push_back({o, source, w});
    if (source.contains("children")) {
      const Json& children = source["children"];
      if (!children.is_array()) w.at("children").fail("an array of objects");
      for (size_t i = 0; i < children.size(); ++i) build(children[i], w.at("children").at(i), o);
    }
  }

  void readMesh(Object& o, const Json& m, const Where& w) {
    allowOnly(m, w, {"shape", "color", "texture", "textureScale", "offset", "scale", "visible", "pieces"});
    auto part = std::make_unique<MeshPart>();
    if (m.contains("shape")) part->mesh = readShape(m["shape"], w.at("shape"));
    if (m.contains("visible")) part->visible = readBool(m["visible"], context(w.at("visible")));
    if (m.contains("pieces")) {
      const Json& list = m["pieces"];
      if (!list.is_array()) w.at("pieces").fail("an array of pieces");
      for (size_t i = 0; i < list.size(); ++i) {
        Where pw = w.at("pieces").at(i);
        const Json& p = list[i];
        allowOnly(p, pw, {"shape", "offset", "size", "rotation", "color"});
        SubMesh piece;
        if (p.contains("shape")) piece.mesh = readShape(p["shape"], pw.at("shape"));
        if (p.contains("offset")) piece.offset = readVec3(p["offset"], context(pw.at("offset")));
        if (p.contains("size")) piece.size = readVec3(p["size"], context(pw.at("size")));
        if (p.contains("rotation"))
          piece.rotation = glm::quat(glm::radians(readVec3(p["rotation"], context(pw.at("rotation")))));
        if (p.contains("color")) piece.color = readColor(p["color"], context(pw.at("color")));
        part->pieces.push_back(piece);
      }
    }
    if (m.contains("color")) part->color = readColor(m["color"], context(w.at("color")));
    if (m.contains("texture")) part->texture = readString(m["texture"], context(w.at("texture")));
    if (m.contains("textureScale"))
      part->textureScale = readFloat(m["textureScale"], context(w.at("textureScale")));
    if (m.contains("offset")) part->offset = readVec3(m["offset"], context(w.at("offset")));
    if (m.contains("scale")) part->scale = readVec3(m["scale"], context(w.at("scale")));
    o.mesh = std::move(part);
  }

  MeshKind readShape(const Json& v, const Where& w) {
    static const std::pair<const char*, MeshKind> kShapes[] = {{"cube", MeshKind::Cube},
                                                               {"sphere", MeshKind::Sphere},
                                                               {"cylinder", MeshKind::Cylinder},
                                                               {"plane", MeshKind::Plane},
                                                               {"cone", MeshKind::Cone}};
    std::string shape = readString(v, context(w));
    for (auto& [n, k] : kShapes)
      if (shape == n) return k;
    w.fail("one of cube, sphere, cylinder, plane, cone");
  }

  void readCamera(Object& o, const Json& c, const Where& w) {
    allowOnly(c, w, {"fov", "near", "far"});
    auto part = std::make_unique<CameraPart>();
    if (c.contains("fov")) part->fovDegrees = readFloat(c["fov"], context(w.at("fov")));
    if (c.contains("near")) part->nearPlane = readFloat(c["near"], context(w.at("near")));
    if (c.contains("far")) part->farPlane = readFloat(c["far"], context(w.at("far")));
    o.camera = std::move(part);
  }

  void readTrail(Object& o, const Json& t, const Where& w) {
    allowOnly(t, w, {"color", "width", "lifetime", "minSpacing", "offset"});
    auto part = std::make_unique<TrailPart>();
    if (t.contains("color")) part->color = readColor(t["color"], context(w.at("color")));
    if (t.contains("width")) part->width = readFloat(t["width"], context(w.at("width")));
    if (t.contains("lifetime")) part->lifetime = readFloat(t["lifetime"], context(w.at("lifetime")));
    if (t.contains("minSpacing")) part->minSpacing = readFloat(t["minSpacing"], context(w.at("minSpacing")));
    if (t.contains("offset")) part->offset = readVec3(t["offset"], context(w.at("offset")));
    if (part->lifetime <= 0) w.at("lifetime").fail("a lifetime above 0 seconds");
    o.trail = std::move(part);
  }

  void readSound(Object& o, const Json& s, const Where& w) {
    allowOnly(s, w, {"volume"});
    o.sound = std::make_unique<SoundSource>(engine_);
    if (s.contains("volume")) o.sound->volume = readFloat(s["volume"], context(w.at("volume")));
  }

  void readBody(Object& o, const Json& b, const Where& w) {
    allowOnly(b, w,
              {"kind", "shape", "size", "radius", "height", "axis", "mass", "friction", "restitution",
               "trigger", "lockRotation", "continuous", "linearDamping", "angularDamping"});
    BodyDesc d;
    std::string kind = b.contains("kind") ? readString(b["kind"], context(w.at("kind"))) : "static";
    if (kind == "static")
      d.kind = BodyKind::Static;
    else if (kind == "dynamic")
      d.kind = BodyKind::Dynamic;
    else if (kind == "kinematic")
      d.kind = BodyKind::Kinematic;
    else
      w.at("kind").fail("one of static, dynamic, kinematic");
    std::string shape = b.contains("shape") ? readString(b["shape"], context(w.at("shape"))) : "box";
    if (shape == "box")
      d.shape = ShapeKind::Box;
    else if (shape == "sphere")
      d.shape = ShapeKind::Sphere;
    else if (shape == "capsule")
      d.shape = ShapeKind::Capsule;
    else
      w.at("shape").fail("one of box, sphere, capsule");
    glm::vec3 size = b.contains("size") ? readVec3(b["size"], context(w.at("size"))) : o.transform.scale;
    if (size.x <= 0 || size.y <= 0 || size.z <= 0) w.at("size").fail("a size above 0 on every axis");
    d.halfExtents = size * 0.5f;
    d.radius =
        b.contains("radius") ? readFloat(b["radius"], context(w.at("radius"))) : o.transform.scale.x * 0.5f;
    if (d.radius <= 0) w.at("radius").fail("a radius above 0");
    if (d.shape == ShapeKind::Capsule) {
      // A capsule's length defaults to the object's size along its axis.
      std::string axis = b.contains("axis") ? readString(b["axis"], context(w.at("axis"))) : "y";
      if (axis == "x")
        d.axis = 0;
      else if (axis == "y")
        d.axis = 1;
      else if (axis == "z")
        d.axis = 2;
      else
        w.at("axis").fail("one of x, y, z");
      d.height = b.contains("height") ? readFloat(b["height"], context(w.at("height"))) : size[d.axis];
      if (!(d.height >= 2 * d.radius)) w.at("height").fail("a height of at least twice the radius");
    }
    auto num = [&](const char* k, float& out) {
      if (b.contains(k)) out = readFloat(b[k], context(w.at(k)));
    };
    auto flag = [&](const char* k, bool& out) {
      if (b.contains(k)) out = readBool(b[k], context(w.at(k)));
    };
    num("mass", d.mass);
    num("friction", d.friction);
    num("restitution", d.restitution);
    num("linearDamping", d.linearDamping);
    num("angularDamping", d.angularDamping);
    flag("trigger", d.trigger);
    flag("lockRotation", d.lockRotation);
    flag("continuous", d.continuous);
    if (d.kind == BodyKind::Dynamic && d.mass <= 0) w.at("mass").fail("a mass above 0 for a dynamic body");
    d.position = o.transform.position;
    d.rotation = o.transform.rotation;
    d.user = &o;
    BodyId id = engine_.physics().add(d);
    o.body = std::make_unique<RigidBody>(engine_.physics(), id, d.kind);
  }

  void readUi(Object& o, const Json& u, const Where& w, Object* parent) {
    if (!u.is_object() || !u.contains("type") || !u["type"].is_string())
      w.at("type").fail("one of image, label, button, joystick");
    std::string type = u["type"].get<std::string>();
    std::unique_ptr<UiElement> element;
    auto ctx = [&](const char* k) { return context(w.at(k)); };
    if (type == "image") {
      allowOnly(u, w, {"type", "rect", "color", "texture", "cornerRadius", "blocksPointer"});
      auto e = std::make_unique<Image>();
      if (u.contains("color")) e->color = readColor(u["color"], ctx("color"));
      if (u.contains("texture")) e->texture = readString(u["texture"], ctx("texture"));
      if (u.contains("cornerRadius")) e->cornerRadius = readFloat(u["cornerRadius"], ctx("cornerRadius"));
      if (u.contains("blocksPointer")) e->blocksPointer = readBool(u["blocksPointer"], ctx("blocksPointer"));
      element = std::move(e);
    } else if (type == "label") {
      allowOnly(u, w, {"type", "rect", "color", "text", "fontSize", "align"});
      auto e = std::make_unique<Label>();
      if (u.contains("color")) e->color = readColor(u["color"], ctx("color"));
      if (u.contains("text")) e->text = readString(u["text"], ctx("text"));
      if (u.contains("fontSize")) e->fontSize = readFloat(u["fontSize"], ctx("fontSize"));
      if (u.contains("align")) e->align = readAlign(u["align"], w.at("align"));
      element = std::move(e);
    } else if (type == "button") {
      allowOnly(u, w,
                {"type", "rect", "color", "text", "fontSize", "textColor", "cornerRadius", "interactable",
                 "onClick"});
      auto e = std::make_unique<Button>();
      if (u.contains("color")) e->color = readColor(u["color"], ctx("color"));
      if (u.contains("text")) e->text = readString(u["text"], ctx("text"));
      if (u.contains("fontSize")) e->fontSize = readFloat(u["fontSize"], ctx("fontSize"));
      if (u.contains("textColor")) e->textColor = readColor(u["textColor"], ctx("textColor"));
      if (u.contains("cornerRadius")) e->cornerRadius = readFloat(u["cornerRadius"], ctx("cornerRadius"));
      if (u.contains("interactable")) e->interactable = readBool(u["interactable"], ctx("interactable"));
      element = std::move(e);
    } else if (type == "joystick") {
      allowOnly(u, w, {"type", "rect", "color", "deadZone", "snapX"});
      auto e = std::make_unique<Joystick>();
      if (u.contains("color")) e->color = readColor(u["color"], ctx("color"));
      if (u.contains("deadZone")) e->deadZone = readFloat(u["deadZone"], ctx("deadZone"));
      if (u.contains("snapX")) e->snapX = readBool(u["snapX"], ctx("snapX"));
      if (e->deadZone < 0 || e->deadZone >= 1)
        w.at("deadZone").fail("a dead zone from 0 up to (not including) 1");
      element = std::move(e);
    } else {
      w.at("type").fail("one of image, label, button, joystick");
    }
    constexpr const char* kRect = "a rect [x, y, width, height] in canvas units, with an optional anchor";
    if (!u.contains("rect")) w.at("rect").fail(kRect);
    const Json& r = u["rect"];
    if (!r.is_array() || r.size() < 4 || r.size() > 5) w.at("rect").fail(kRect);
    float v[4];
    for (size_t i = 0; i < 4; ++i) v[i] = readFloat(r[i], context(w.at("rect").at(i)));
    if (r.size() == 5) {
      // The anchor: how the element follows a screen (or a parent) larger than designed.
      std::optional<Anchor> anchor;
      if (r[4].is_string()) anchor = parseAnchor(r[4].get<std::string>());
      if (!anchor)
        w.at("rect").at(4).fail(
            "an anchor: \"top\", \"bottom\", \"middle\" or \"tall\" and/or \"left\", "
            "\"right\", \"centre\" or \"wide\", or \"fill\"");
      element->anchor = *anchor;
    }
    UiRect rect{v[0], v[1], v[2], v[3]};
    // A child's rect is placed relative to its parent's.
    for (Object* p = parent; p; p = p->parent())
      if (p->ui) {
        rect.x += p->ui->rect.x;
        rect.y += p->ui->rect.y;
        break;
      }
    element->rect = rect;
    element->object = &o;
    o.ui = std::move(element);
  }

  static TextAlign readAlign(const Json& v, const Where& w) {
    if (v == "left") return TextAlign::Left;
    if (v == "centre" || v == "center") return TextAlign::Centre;
    if (v == "right") return TextAlign::Right;
    w.fail("one of left, centre, right");
  }

  void attachBehaviours(PendingObject& p) {
    if (!p.source.contains("behaviours")) return;
    const Json& list = p.source["behaviours"];
    Where w = p.where.at("behaviours");
    if (!list.is_object()) w.fail("an object of behaviours by type name");
    for (auto& [typeName, fields] : list.items()) {
      const BehaviourType* type = engine_.types().find(typeName);
      if (!type) w.at(typeName).fail("the name of a behaviour type; \"" + typeName + "\" is unknown");
      if (!fields.is_object()) w.at(typeName).fail("an object of fields");
      auto b = type->create();
      b->attach(p.object, &type->name);
      p.object->behaviours.push_back(std::move(b));
    }
  }

  void bindFields(PendingObject& p) {
    if (!p.source.contains("behaviours")) return;
    const Json& list = p.source["behaviours"];
    Where w = p.where.at("behaviours");
    size_t index = 0;
    for (auto& [typeName, fields] : list.items()) {
      Behaviour& b = *p.object->behaviours[index++];
      const BehaviourType& type = *engine_.types().find(typeName);
      for (auto& [fieldName, value] : fields.items()) {
        Where fw = w.at(typeName).at(fieldName);
        if (fieldName == "enabled") {
          b.setEnabled(readBool(value, context(fw)));
          continue;
        }
        const FieldInfo* f = type.field(fieldName);
        if (!f) fw.fail("a field of " + typeName + "; \"" + fieldName + "\" is unknown");
        f->bind(b, value, context(fw));
      }
    }
  }

  void resolveBehaviours(PendingObject& p) {
    if (!p.source.contains("behaviours")) return;
    size_t index = 0;
    for (auto& [typeName, fields] : p.source["behaviours"].items()) {
      (void)fields;
      p.object->behaviours[index++]->resolve(context(p.where.at("behaviours").at(typeName)));
    }
  }

  void bindButton(PendingObject& p) {
    auto* button = p.object->uiAs<Button>();
    if (!button || !p.source["ui"].contains("onClick")) return;
    const Json& click = p.source["ui"]["onClick"];
    Where w = p.where.at("ui").at("onClick");
    std::string handler;
    Json argument;
    std::string target;
    if (click.is_string()) {
      handler = click.get<std::string>();
    } else if (click.is_object()) {
      allowOnly(click, w, {"handler", "target", "argument"});
      if (!click.contains("handler") || !click["handler"].is_string())
        w.at("handler").fail("\"Class.Handler\"");
      handler = click["handler"].get<std::string>();
      if (click.contains("target")) target = readString(click["target"], context(w.at("target")));
      if (click.contains("argument")) argument = click["argument"];
    } else {
      w.fail("\"Class.Handler\" or {\"handler\", \"target\", \"argument\"}");
    }
    auto dot = handler.find('.');
    if (dot == std::string::npos) w.fail("a handler written \"Class.Handler\"");
    std::string typeName = handler.substr(0, dot), handlerName = handler.substr(dot + 1);
    const BehaviourType* type = engine_.types().find(typeName);
    if (!type) w.fail("a handler of a known behaviour type; \"" + typeName + "\" is unknown");
    const HandlerInfo* h = type->handler(handlerName);
    if (!h) w.fail("a handler of " + typeName + "; \"" + handlerName + "\" is unknown");
    Behaviour* receiver = nullptr;
    for (auto& o : scene_.objects()) {
      if (!target.empty() && o->name() != target) continue;
      for (auto& b : o->behaviours)
        if (b->typeName() == typeName) {
          receiver = b.get();
          break;
        }
      if (receiver) break;
    }
    if (!receiver)
      w.fail("an object in this scene carrying " + typeName +
             (target.empty() ? "" : " named \"" + target + "\""));
    button->handlerName = handler;
    HandlerInfo call = *h;
    button->onClick = [receiver, call, argument] { call.call(*receiver, argument); };
  }

  Engine& engine_;
  Scene& scene_;
  std::string file_;
  std::vector<PendingObject> pending_;
};

}  // namespace

std::unique_ptr<Scene> loadSceneText(Engine& engine, const std::string& text, const std::string& file,
                                     const std::string& name, int buildIndex) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {  // a syntax error, or a number too large for any type
    throw LoadError(file, "", std::string("valid JSON (") + e.what() + ")");
  }
  auto scene = std::make_unique<Scene>(name, buildIndex);
  try {
    Loader(engine, *scene, file).load(root);
  } catch (const Json::exception& e) {
    // Every value is checked before it is read; this is the net under a check that was missed.
    throw LoadError(file, "", std::string("a scene of the expected shape (") + e.what() + ")");
  }
  return scene;
}

std::unique_ptr<Scene> loadSceneFile(Engine& engine, const std::string& file, const std::string& name,
                                     int buildIndex) {
  std::ifstream in(file);
  if (!in) throw LoadError(file, "", "a readable scene file");
  std::stringstream buffer;
  buffer << in.rdbuf();
  return loadSceneText(engine, buffer.str(), file, name, buildIndex);
}

}  // namespace kr

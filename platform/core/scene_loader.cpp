#include "platform/core/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <new>
#include <optional>
#include <set>

#include "platform/core/engine.h"
#include "platform/core/json_file.h"
#include "platform/core/load_error.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/ui/layout.h"

namespace kr {
namespace {

// A scene and everything it includes may hold this many objects: enough for the largest level many
// times over, and a bound on what a file that includes prefabs over and over can cost.
constexpr size_t kMaxObjects = 20000;
// Mesh pieces in a whole scene, prefabs included: our largest level has a few thousand; each costs
// about 64 bytes, so a file of millions is refused before it takes gigabytes.
constexpr size_t kMaxMeshPieces = 200000;
// A model's pieces, and the parts and colour slots it names: far more than any drawn thing needs.
constexpr size_t kMaxModelPieces = 1000;
constexpr size_t kMaxPartNames = 100;

// Where a piece of JSON came from: errors point into the right file. The file's name lives as long
// as the load (the loader keeps every name), so a place is one string, not two.
struct Where {
  std::string_view file;
  std::string path;
  Where at(std::string_view key) const { return {file, (path + "/").append(key)}; }
  Where at(size_t i) const { return {file, path + "/" + std::to_string(i)}; }
  [[noreturn]] void fail(const std::string& expected) const {
    throw LoadError(std::string(file), path, expected);
  }
};

// An object's source stays where it was read (the scene's list, or an included prefab's own
// copy of its objects); pending objects point into it, so no subtree is copied level by level.
struct PendingObject {
  Object* object;
  const Json* source;
  Where where;
};

// The sane span of a number the loader reads; `what` is the error's "expected" text.
struct Range {
  float min, max;
  const char* what;
};

void allowOnly(const Json& source, const Where& w, std::initializer_list<std::string_view> keys) {
  if (!source.is_object()) w.fail("an object");
  for (auto& [k, v] : source.items()) {
    bool known = false;
    for (std::string_view a : keys)
      if (k == a) {
        known = true;
        break;
      }
    if (!known) {
      std::string list;
      for (std::string_view a : keys) (list += list.empty() ? "" : ", ") += a;
      w.at(k).fail("one of the keys " + list + "; \"" + k + "\" is unknown");
    }
  }
}

// The optional keys of one JSON object, each read with the reader of its C++ type and its place in
// the file. An absent key leaves the value at its default.
class Fields {
 public:
  // `where` outlives the Fields (the reader's own place, or its caller's).
  Fields(const Json& source, const Where& where, Scene& scene, Engine& engine)
      : source_(source), where_(where), scene_(scene), engine_(engine) {}

  // The member called `key`, or null. Keys of another length are passed over without comparing
  // their letters (every read asks for each key it knows, most of them absent).
  const Json* find(std::string_view key) const {
    if (!source_.is_object()) return nullptr;
    for (auto& [k, v] : source_.get_ref<const Json::object_t&>())
      if (k.size() == key.size() && std::string_view(k) == key) return &v;
    return nullptr;
  }
  Where at(const char* key) const { return where_.at(key); }
  BindContext context(const char* key) const {
    return BindContext{std::string(where_.file), where_.path + "/" + key, scene_, engine_};
  }

  // Reads `key` into `out` when present; true when it was.
  template <class T>
  bool read(const char* key, T& out) const {
    const Json* v = find(key);
    if (!v) return false;
    // Values of the plain kinds are taken as they are; anything else, or anything wrong, goes to the
    // binding, with the place in the file that its error names.
    if constexpr (std::is_same_v<T, bool>) {
      if (v->is_boolean()) return out = v->get<bool>(), true;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (v->is_string()) return out = v->get_ref<const std::string&>(), true;
    } else if constexpr (std::is_same_v<T, float>) {
      if (plainFloat(*v, out)) return true;
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
      glm::vec3 x;
      if (v->is_array() && v->size() == 3 && plainFloat((*v)[0], x.x) && plainFloat((*v)[1], x.y) &&
          plainFloat((*v)[2], x.z))
        return out = x, true;
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
      if (plainColor(*v, out)) return true;
    }
    out = detail::bindValue<T>(*v, context(key), key);
    return true;
  }
  // The same, and every number of the value must lie in `range`.
  template <class T>
  bool read(const char* key, T& out, Range range) const {
    T value{};
    if (!read(key, value)) return false;
    if constexpr (std::is_same_v<T, float>) {
      if (value < range.min || value > range.max) at(key).fail(range.what);
    } else {
      for (int i = 0; i < value.length(); ++i)
        if (value[i] < range.min || value[i] > range.max) at(key).at(static_cast<size_t>(i)).fail(range.what);
    }
    out = value;
    return true;
  }

 private:
  const Json& source_;
  const Where& where_;
  Scene& scene_;
  Engine& engine_;
};

// Spans a designer never needs to leave; anything outside them is a typo or a hostile file.
constexpr Range kWorldCoordinate{-1e6f, 1e6f, "a coordinate within a million units"};
constexpr Range kScaleFactor{-1e4f, 1e4f, "a scale within -10000 to 10000"};
constexpr Range kCanvasPosition{-10000, 10000, "a canvas position from -10000 to 10000"};
constexpr Range kCanvasSize{0, 10000, "a canvas size from 0 to 10000"};
constexpr Range kFontSize{1, 500, "a font size from 1 to 500"};
constexpr Range kCornerRadius{0, 5000, "a corner radius from 0 to 5000"};
constexpr Range kTrailWidth{0, 100, "a trail width from 0 to 100"};
constexpr Range kTrailLifetime{0.001f, 60, "a lifetime above 0, at most 60 seconds"};
constexpr Range kTrailSpacing{0, 100, "a spacing from 0 to 100"};
constexpr Range kVolume{0, 1, "a volume from 0 to 1"};
constexpr Range kFieldOfView{1, 179, "a field of view from 1 to 179 degrees"};
constexpr Range kClipDistance{0.001f, 1e6f, "a distance above 0, at most a million units"};
constexpr Range kPositive{0.0001f, 1e6f, "a number above 0, at most a million"};
constexpr Range kFactor{0, 1e6f, "a number from 0 to a million"};

constexpr std::pair<const char*, MeshKind> kShapes[] = {{"cube", MeshKind::Cube},
                                                        {"sphere", MeshKind::Sphere},
                                                        {"cylinder", MeshKind::Cylinder},
                                                        {"plane", MeshKind::Plane},
                                                        {"cone", MeshKind::Cone}};

// The words of a body and of a label's alignment, each with the value it stands for.
constexpr std::pair<const char*, BodyKind> kBodyKinds[] = {
    {"static", BodyKind::Static}, {"dynamic", BodyKind::Dynamic}, {"kinematic", BodyKind::Kinematic}};
constexpr std::pair<const char*, ShapeKind> kBodyShapes[] = {{"box", ShapeKind::Box},
                                                             {"sphere", ShapeKind::Sphere},
                                                             {"capsule", ShapeKind::Capsule},
                                                             {"mesh", ShapeKind::Mesh}};
constexpr std::pair<const char*, int> kAxes[] = {{"x", 0}, {"y", 1}, {"z", 2}};
constexpr std::pair<const char*, TextAlign> kAligns[] = {{"left", TextAlign::Left},
                                                         {"centre", TextAlign::Centre},
                                                         {"center", TextAlign::Centre},
                                                         {"right", TextAlign::Right}};

// The value a word stands for in one of the tables above; none for a word it does not hold.
template <class E, size_t N>
std::optional<E> wordIn(const std::pair<const char*, E> (&words)[N], const std::string& text) {
  for (const auto& [word, value] : words)
    if (text == word) return value;
  return std::nullopt;
}

class Loader {
 public:
  Loader(Engine& engine, Scene& scene, std::string file)
      : engine_(engine), scene_(scene), file_(std::move(file)) {}

  // Takes the objects out of `root` rather than copying them.
  void load(Json& root) {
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
    for (auto& [source, where] : sources) releaseJson(source);
  }

 private:
  Fields fields(const Json& source, const Where& w) { return Fields(source, w, scene_, engine_); }

  // A prefab's file and object list, read and checked once per load however often it is included.
  struct Prefab {
    std::string file;
    Json objects;
  };
  const Prefab& prefab(const std::string& name, const Where& entry) {
    auto it = prefabs_.find(name);
    if (it != prefabs_.end()) return it->second;
    std::string file = engine_.assetsFolder() + "/prefabs/" + name + ".json";
    Json prefab = parseJsonFile(
        file, "a readable prefab file (included at " + entry.path + " of " + std::string(entry.file) + ")");
    allowOnly(prefab, Where{file, ""}, {"objects"});
    if (!prefab.contains("objects")) Where{file, "/objects"}.fail("an array of objects");
    return prefabs_.emplace(name, Prefab{std::move(file), std::move(prefab["objects"])}).first->second;
  }

  void countPieces(size_t n, const Where& w) {
    pieceCount_ += n;
    if (pieceCount_ > kMaxMeshPieces)
      Where{file_, ""}.fail("at most " + std::to_string(kMaxMeshPieces) + " mesh pieces, prefabs included; " +
                            std::string(w.file) + " at " + w.path + " is past that");
  }

  // Counts an object and its children against the scene's budget. The nesting limit bounds the
  // recursion.
  void count(const Json& source, const Where& w) {
    if (++objectCount_ > kMaxObjects)
      Where{file_, ""}.fail("at most " + std::to_string(kMaxObjects) + " objects, prefabs included; " +
                            std::string(w.file) + " at " + w.path + " is past that");
    if (!source.is_object()) return;
    auto children = source.find("children");
    if (children != source.end() && children->is_array())
      for (size_t i = 0; i < children->size(); ++i) count((*children)[i], w.at("children").at(i));
  }

  // Replaces prefab entries by the prefab's objects, with their overrides merged in by name.
  void expand(Json& list, const Where& w, std::vector<std::pair<Json, Where>>& out, int depth) {
    if (!list.is_array()) w.fail("an array of objects");
    out.reserve(out.size() + list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      Json& entry = list[i];
      Where ew = w.at(i);
      if (!entry.is_object()) ew.fail("an object");
      if (!entry.contains("prefab")) {
        count(entry, ew);
        out.emplace_back(std::move(entry), ew);
        continue;
      }
      allowOnly(entry, ew, {"prefab", "overrides", "remove"});
      if (depth > 8) ew.fail("prefabs nested at most 8 deep");
      if (!entry["prefab"].is_string()) ew.at("prefab").fail("the name of a prefab");
      std::string name = entry["prefab"].get<std::string>();
      for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
          ew.at("prefab").fail("a prefab name of letters, digits, '-' and '_'");
      // Each include takes its own copy of the (small, cached) prefab: its entries are moved out and
      // its overrides merged in.
      const Prefab& included = prefab(name, ew);
      Json objects = included.objects;
      std::vector<std::pair<Json, Where>> inner;
      expand(objects, Where{included.file, "/objects"}, inner, depth + 1);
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

  // Merges `patch` into the object called `target` within `source` or its children. The nesting
  // limit bounds the recursion.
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

  BindContext context(const Where& w) { return BindContext{std::string(w.file), w.path, scene_, engine_}; }

  void readEnvironment(const Json& e, const Where& w) {
    allowOnly(e, w,
              {"skyTop", "skyHorizon", "sunDirection", "sunColor", "ambient", "fogStart", "fogEnd",
               "sphereShadows", "gravity"});
    Environment& env = scene_.environment;
    Fields f = fields(e, w);
    for (auto [key, out] : {std::pair{"skyTop", &env.skyTop}, std::pair{"skyHorizon", &env.skyHorizon},
                            std::pair{"sunColor", &env.sunColor}, std::pair{"ambient", &env.ambient}}) {
      glm::vec4 colour;
      if (f.read(key, colour)) *out = glm::vec3(colour);
    }
    f.read("sunDirection", env.sunDirection, kWorldCoordinate);
    f.read("fogStart", env.fogStart, kWorldCoordinate);
    f.read("fogEnd", env.fogEnd, kWorldCoordinate);
    f.read("sphereShadows", env.sphereShadows);
    // The pull on falling bodies: a level chooses how fast a ball off its edge drops out of play.
    glm::vec3 gravity;
    if (f.read("gravity", gravity, kWorldCoordinate)) engine_.physics().setGravity(gravity);
  }

  // Builds an object and its children. The nesting limit bounds the recursion: each level of
  // children is two levels of JSON.
  void build(Json& source, const Where& w, Object* parent) {
    allowOnly(source, w,
              {"name", "tag", "active", "position", "rotation", "scale", "mesh", "body", "sound", "camera",
               "trail", "ui", "behaviours", "children"});
    if (!source.contains("name") || !source["name"].is_string() || source["name"].get<std::string>().empty())
      w.at("name").fail("a non-empty object name");
    auto object = std::make_unique<Object>(engine_, source["name"].get<std::string>());
    Object* o = scene_.add(std::move(object));
    if (parent) parent->addChild(o);
    Fields f = fields(source, w);
    std::string tag;
    if (f.read("tag", tag)) o->setTag(tag);
    bool active = true;
    if (f.read("active", active)) o->setActive(active);
    f.read("position", o->transform.position, kWorldCoordinate);
    glm::vec3 degrees;
    if (f.read("rotation", degrees, kWorldCoordinate))
      o->transform.rotation = glm::quat(glm::radians(degrees));
    f.read("scale", o->transform.scale, kScaleFactor);
    if (const Json* v = f.find("mesh")) {
      readMesh(*o, *v, w.at("mesh"));
      // Nothing after this reads a mesh: its pieces, most of a level's file, are freed now, and
      // the objects built next take their memory instead of fresh pages.
      releaseJson(source["mesh"]);
    }
    if (const Json* v = f.find("camera")) readCamera(*o, *v, w.at("camera"));
    if (const Json* v = f.find("sound")) readSound(*o, *v, w.at("sound"));
    if (const Json* v = f.find("trail")) readTrail(*o, *v, w.at("trail"));
    if (const Json* v = f.find("ui")) readUi(*o, *v, w.at("ui"), parent);
    if (const Json* v = f.find("body")) readBody(*o, *v, w.at("body"));
    pending_.push_back({o, &source, w});
    if (f.find("children")) {
      Json& children = source["children"];
      if (!children.is_array()) w.at("children").fail("an array of objects");
      for (size_t i = 0; i < children.size(); ++i) build(children[i], w.at("children").at(i), o);
    }
  }

  void readMesh(Object& o, const Json& m, const Where& w) {
    allowOnly(m, w,
              {"shape", "color", "texture", "textureScale", "offset", "scale", "visible", "pieces", "model",
               "colors"});
    auto part = std::make_unique<MeshPart>();
    Fields f = fields(m, w);
    if (const Json* v = f.find("shape")) part->mesh = readShape(*v, w);
    if (const Json* name = f.find("model")) {
      if (f.find("pieces")) w.at("pieces").fail("either a model or pieces, not both");
      const Model& model = this->model(*name, w.at("model"));
      countPieces(model.pieces.size(), w.at("model"));  // each object draws its own copy
      // A model is drawn by its pieces alone, unless the mesh asks for its main shape as well.
      part->visible = false;
      part->pieces = model.pieces;
      part->partNames = model.partNames;
      if (const Json* colours = f.find("colors")) readColours(*part, model, *colours, w.at("colors"));
    } else if (f.find("colors")) {
      w.at("colors").fail("colours only beside a model");
    }
    f.read("visible", part->visible);
    if (const Json* list = f.find("pieces")) {
      countPieces(list->size(), w.at("pieces"));
      std::vector<std::string> names;
      readPieces(*list, w.at("pieces"), part->pieces, names, nullptr);
      if (!names.empty())
        part->partNames = std::make_shared<const std::vector<std::string>>(std::move(names));
    }
    f.read("color", part->color);
    f.read("texture", part->texture);
    f.read("textureScale", part->textureScale, kPositive);
    f.read("offset", part->offset, kWorldCoordinate);
    f.read("scale", part->scale, kScaleFactor);
    o.mesh = std::move(part);
  }

  // A drawn thing that many objects share (a sheep, a car, a coin): its pieces, read and checked
  // once per load however many objects name it.
  struct Model {
    std::string file;
    std::vector<SubMesh> pieces;
    std::vector<std::string> slots;  // the colour slots its objects may fill
    std::vector<int> slotOf;         // each piece's slot, or -1
    std::shared_ptr<const std::vector<std::string>> partNames;
  };

  const Model& model(const Json& v, const Where& w) {
    if (!v.is_string()) w.fail("the name of a model");
    const std::string& name = v.get_ref<const std::string&>();
    auto it = models_.find(name);
    if (it != models_.end()) return it->second;
    if (name.empty()) w.fail("the name of a model");
    for (char c : name)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
        w.fail("a model name of letters, digits, '-' and '_'");
    // The node's place in the map never moves, so its file name outlives every Where into it.
    Model& model = models_[name];
    model.file = engine_.assetsFolder() + "/models/" + name + ".json";
    try {
      Json root = parseJsonFile(
          model.file, "a readable model file (named at " + w.path + " of " + std::string(w.file) + ")");
      Where mw{model.file, ""};
      allowOnly(root, mw, {"pieces"});
      const Json* list = root.contains("pieces") ? &root["pieces"] : nullptr;
      if (!list || !list->is_array() || list->empty()) mw.at("pieces").fail("an array of pieces");
      if (list->size() > kMaxModelPieces)
        mw.at("pieces").fail("at most " + std::to_string(kMaxModelPieces) + " pieces");
      std::vector<std::string> names;
      readPieces(*list, mw.at("pieces"), model.pieces, names, &model);
      if (!names.empty())
        model.partNames = std::make_shared<const std::vector<std::string>>(std::move(names));
    } catch (...) {
      models_.erase(name);  // nothing half-read stays behind a failed load
      throw;
    }
    return model;
  }

  // The colours an object gives its model's slots ({"shirt": "#e63946", "hair": "#3d2b1f"}).
  void readColours(MeshPart& part, const Model& model, const Json& colours, const Where& w) {
    if (!colours.is_object()) w.fail("an object of colours by slot name");
    for (auto& [slot, value] : colours.items()) {
      auto at = std::find(model.slots.begin(), model.slots.end(), slot);
      if (at == model.slots.end()) {
        std::string list;
        for (auto& s : model.slots) (list += list.empty() ? "" : ", ") += s;
        w.at(slot).fail("a colour slot of the model" +
                        (list.empty() ? std::string(", which has none") : " (" + list + ")"));
      }
      glm::vec4 colour = readColor(value, context(w.at(slot)));
      int index = static_cast<int>(at - model.slots.begin());
      for (size_t i = 0; i < part.pieces.size(); ++i)
        if (model.slotOf[i] == index) part.pieces[i].color = colour;
    }
  }

  // The pieces of a mesh or a model. Part names are gathered into `names`; only a model's pieces
  // may have a colour slot.
  void readPieces(const Json& list, const Where& pieces, std::vector<SubMesh>& out,
                  std::vector<std::string>& names, Model* model) {
    if (!list.is_array()) pieces.fail("an array of pieces");
    out.reserve(list.size());
    // One place for every piece, its path rewritten in the same string: a level has thousands.
    Where pw = pieces;
    for (size_t i = 0; i < list.size(); ++i) {
      pw.path.assign(pieces.path).append("/").append(std::to_string(i));
      const Json& p = list[i];
      if (model)
        allowOnly(p, pw, {"shape", "offset", "size", "rotation", "color", "part", "slot"});
      else
        allowOnly(p, pw, {"shape", "offset", "size", "rotation", "color", "part"});
      SubMesh piece = readPiece(p, pw);
      if (auto part = p.find("part"); part != p.end())
        piece.part = static_cast<int16_t>(nameIndex(*part, names, pw.at("part"), "a part name"));
      if (model) {
        int slot = -1;
        if (auto s = p.find("slot"); s != p.end())
          slot = nameIndex(*s, model->slots, pw.at("slot"), "a slot name");
        model->slotOf.push_back(slot);
      }
      out.push_back(piece);
    }
  }

  // The place of a name in `names`, added when new: a part or a slot.
  static int nameIndex(const Json& v, std::vector<std::string>& names, const Where& w, const char* what) {
    if (!v.is_string() || v.get_ref<const std::string&>().empty() ||
        v.get_ref<const std::string&>().size() > 40)
      w.fail(std::string(what) + " of 1 to 40 characters");
    const std::string& name = v.get_ref<const std::string&>();
    auto at = std::find(names.begin(), names.end(), name);
    if (at != names.end()) return static_cast<int>(at - names.begin());
    if (names.size() >= kMaxPartNames)
      w.fail("at most " + std::to_string(kMaxPartNames) + " names in one mesh");
    names.push_back(name);
    return static_cast<int>(names.size() - 1);
  }

  SubMesh readPiece(const Json& p, const Where& pw) {
    Fields pf = fields(p, pw);
    SubMesh piece;
    if (const Json* v = pf.find("shape")) piece.mesh = readShape(*v, pw);
    pf.read("offset", piece.offset, kWorldCoordinate);
    pf.read("size", piece.size, kScaleFactor);
    glm::vec3 degrees;
    if (pf.read("rotation", degrees, kWorldCoordinate)) piece.rotation = glm::quat(glm::radians(degrees));
    pf.read("color", piece.color);
    return piece;
  }

  static bool shapeNamed(std::string_view name, MeshKind& out) {
    for (auto& [n, k] : kShapes)
      if (name == n) return out = k, true;
    return false;
  }

  // The "shape" of the mesh or piece at `owner`; its place is named only in an error.
  MeshKind readShape(const Json& v, const Where& owner) {
    // A string is compared where it lies; anything else fails in readString's words.
    if (!v.is_string()) readString(v, context(owner.at("shape")));
    MeshKind kind;
    if (shapeNamed(v.get_ref<const std::string&>(), kind)) return kind;
    owner.at("shape").fail("one of cube, sphere, cylinder, plane, cone");
  }

  void readCamera(Object& o, const Json& c, const Where& w) {
    allowOnly(c, w, {"fov", "near", "far"});
    auto part = std::make_unique<CameraPart>();
    Fields f = fields(c, w);
    f.read("fov", part->fovDegrees, kFieldOfView);
    f.read("near", part->nearPlane, kClipDistance);
    f.read("far", part->farPlane, kClipDistance);
    if (part->farPlane <= part->nearPlane) w.at("far").fail("a far plane beyond the near plane");
    o.camera = std::move(part);
  }

  void readTrail(Object& o, const Json& t, const Where& w) {
    allowOnly(t, w, {"color", "width", "lifetime", "minSpacing", "offset"});
    auto part = std::make_unique<TrailPart>();
    Fields f = fields(t, w);
    f.read("color", part->color);
    f.read("width", part->width, kTrailWidth);
    f.read("lifetime", part->lifetime, kTrailLifetime);
    f.read("minSpacing", part->minSpacing, kTrailSpacing);
    f.read("offset", part->offset, kWorldCoordinate);
    o.trail = std::move(part);
  }

  void readSound(Object& o, const Json& s, const Where& w) {
    allowOnly(s, w, {"volume"});
    o.sound = std::make_unique<SoundSource>(engine_);
    fields(s, w).read("volume", o.sound->volume, kVolume);
  }

  void readBody(Object& o, const Json& b, const Where& w) {
    allowOnly(
        b, w,
        {"kind", "shape", "size", "radius", "height", "axis", "mass", "friction", "restitution", "trigger",
         "lockRotation", "continuous", "linearDamping", "angularDamping", "corners", "triangles"});
    Fields f = fields(b, w);
    BodyDesc d;
    std::string kind = "static";
    f.read("kind", kind);
    if (auto k = wordIn(kBodyKinds, kind))
      d.kind = *k;
    else
      w.at("kind").fail("one of static, dynamic, kinematic");
    std::string shape = "box";
    f.read("shape", shape);
    if (auto s = wordIn(kBodyShapes, shape))
      d.shape = *s;
    else
      w.at("shape").fail("one of box, sphere, capsule, mesh");
    glm::vec3 size = o.transform.scale;
    f.read("size", size, kWorldCoordinate);
    if (size.x <= 0 || size.y <= 0 || size.z <= 0) w.at("size").fail("a size above 0 on every axis");
    d.halfExtents = size * 0.5f;
    d.radius = o.transform.scale.x * 0.5f;
    f.read("radius", d.radius, kWorldCoordinate);
    if (d.radius <= 0) w.at("radius").fail("a radius above 0");
    if (d.shape == ShapeKind::Capsule) {
      // A capsule's length defaults to the object's size along its axis.
      std::string axis = "y";
      f.read("axis", axis);
      if (auto a = wordIn(kAxes, axis))
        d.axis = *a;
      else
        w.at("axis").fail("one of x, y, z");
      d.height = size[d.axis];
      f.read("height", d.height, kWorldCoordinate);
      if (!(d.height >= 2 * d.radius)) w.at("height").fail("a height of at least twice the radius");
    }
    if (d.shape == ShapeKind::Mesh) d.mesh = readTriangles(b, w, d.kind);
    f.read("mass", d.mass, kFactor);
    f.read("friction", d.friction, kFactor);
    f.read("restitution", d.restitution, kFactor);
    f.read("linearDamping", d.linearDamping, kFactor);
    f.read("angularDamping", d.angularDamping, kFactor);
    f.read("trigger", d.trigger);
    f.read("lockRotation", d.lockRotation);
    f.read("continuous", d.continuous);
    if (d.kind == BodyKind::Dynamic && d.mass <= 0) w.at("mass").fail("a mass above 0 for a dynamic body");
    d.position = o.transform.position;
    d.rotation = o.transform.rotation;
    d.user = &o;
    BodyId id = engine_.physics().add(d);
    o.body = std::make_unique<RigidBody>(engine_.physics(), id, d.kind);
  }

  // A mesh body's triangles: "corners" x, y, z after one another in the object's frame (its position
  // and rotation; its scale is the drawn mesh's), "triangles" three corner indices each.
  static std::shared_ptr<TriangleMesh> readTriangles(const Json& b, const Where& w, BodyKind kind) {
    if (kind != BodyKind::Static)
      w.at("kind").fail("static for a mesh body (a mesh of triangles stands still)");
    auto mesh = std::make_shared<TriangleMesh>();
    const auto list = [&](const char* key) -> const Json& {
      if (!b.contains(key) || !b[key].is_array()) w.at(key).fail("a list of numbers");
      return b[key];
    };
    const Json& corners = list("corners");
    if (corners.size() % 3 != 0) w.at("corners").fail("x, y and z of each corner, three numbers a corner");
    mesh->corners.reserve(corners.size() / 3);
    for (size_t i = 0; i < corners.size(); i += 3) {
      glm::vec3 c;
      for (size_t k = 0; k < 3; ++k) {
        const Json& v = corners[i + k];
        if (!v.is_number() || !(std::fabs(v.get<double>()) <= kWorldCoordinate.max))
          w.at("corners").at(i + k).fail(kWorldCoordinate.what);
        c[static_cast<int>(k)] = v.get<float>();
      }
      mesh->corners.push_back(c);
    }
    const Json& triangles = list("triangles");
    mesh->triangles.reserve(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
      const Json& v = triangles[i];
      if (!v.is_number_unsigned() || v.get<uint64_t>() > UINT32_MAX)
        w.at("triangles").at(i).fail("a corner index");
      mesh->triangles.push_back(static_cast<uint32_t>(v.get<uint64_t>()));
    }
    if (const std::string problem = meshProblem(*mesh); !problem.empty())
      w.at("triangles").fail("a mesh of triangles; this one has " + problem);
    return mesh;
  }

  void readUi(Object& o, const Json& u, const Where& w, Object* parent) {
    if (!u.is_object() || !u.contains("type") || !u["type"].is_string())
      w.at("type").fail("one of image, label, button, joystick");
    std::string type = u["type"].get<std::string>();
    Fields f = fields(u, w);
    std::unique_ptr<UiElement> element;
    if (type == "image") {
      allowOnly(u, w, {"type", "rect", "color", "texture", "cornerRadius", "blocksPointer"});
      auto e = std::make_unique<Image>();
      f.read("color", e->color);
      f.read("texture", e->texture);
      f.read("cornerRadius", e->cornerRadius, kCornerRadius);
      f.read("blocksPointer", e->blocksPointer);
      element = std::move(e);
    } else if (type == "label") {
      allowOnly(u, w, {"type", "rect", "color", "text", "fontSize", "align"});
      auto e = std::make_unique<Label>();
      f.read("color", e->color);
      f.read("text", e->text);
      f.read("fontSize", e->fontSize, kFontSize);
      if (const Json* v = f.find("align")) e->align = readAlign(*v, w.at("align"));
      element = std::move(e);
    } else if (type == "button") {
      allowOnly(u, w,
                {"type", "rect", "color", "text", "fontSize", "textColor", "cornerRadius", "interactable",
                 "onClick", "main"});
      auto e = std::make_unique<Button>();
      f.read("color", e->color);
      f.read("text", e->text);
      f.read("fontSize", e->fontSize, kFontSize);
      f.read("textColor", e->textColor);
      f.read("cornerRadius", e->cornerRadius, kCornerRadius);
      f.read("interactable", e->interactable);
      f.read("main", e->main);
      element = std::move(e);
    } else if (type == "joystick") {
      allowOnly(u, w, {"type", "rect", "color", "deadZone", "snapX"});
      auto e = std::make_unique<Joystick>();
      f.read("color", e->color);
      f.read("deadZone", e->deadZone);
      f.read("snapX", e->snapX);
      if (e->deadZone < 0 || e->deadZone >= 1)
        w.at("deadZone").fail("a dead zone from 0 up to (not including) 1");
      element = std::move(e);
    } else {
      w.at("type").fail("one of image, label, button, joystick");
    }
    constexpr const char* kRect = "a rect [x, y, width, height] in canvas units, with an optional anchor";
    const Json* r = f.find("rect");
    if (!r || !r->is_array() || r->size() < 4 || r->size() > 5) w.at("rect").fail(kRect);
    float v[4];
    for (size_t i = 0; i < 4; ++i) {
      Where rw = w.at("rect").at(i);
      v[i] = readFloat((*r)[i], context(rw));
      const Range& range = i < 2 ? kCanvasPosition : kCanvasSize;
      if (v[i] < range.min || v[i] > range.max) rw.fail(range.what);
    }
    if (r->size() == 5) {
      // The anchor: how the element follows a screen (or a parent) larger than designed.
      std::optional<Anchor> anchor;
      if ((*r)[4].is_string()) anchor = parseAnchor((*r)[4].get<std::string>());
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
    if (v.is_string())
      if (auto align = wordIn(kAligns, v.get<std::string>())) return *align;
    w.fail("one of left, centre, right");
  }

  void attachBehaviours(PendingObject& p) {
    if (!p.source->contains("behaviours")) return;
    const Json& list = (*p.source)["behaviours"];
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
    if (!p.source->contains("behaviours")) return;
    const Json& list = (*p.source)["behaviours"];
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
    if (!p.source->contains("behaviours")) return;
    size_t index = 0;
    for (auto& [typeName, fields] : (*p.source)["behaviours"].items()) {
      (void)fields;
      p.object->behaviours[index++]->resolve(context(p.where.at("behaviours").at(typeName)));
    }
  }

  void bindButton(PendingObject& p) {
    auto* button = p.object->uiAs<Button>();
    if (!button || !(*p.source)["ui"].contains("onClick")) return;
    const Json& click = (*p.source)["ui"]["onClick"];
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
    // A button's argument must be what its handler takes: a press must never lead nowhere.
    if (std::string problem = argumentProblem(*h, argument, &engine_.buildList()); !problem.empty())
      w.at("argument").fail(problem);
    button->handlerName = handler;
    HandlerInfo call = *h;
    button->onClick = [receiver, call, argument] { call.call(*receiver, argument); };
  }

  Engine& engine_;
  Scene& scene_;
  std::string file_;
  std::vector<PendingObject> pending_;
  std::map<std::string, Prefab> prefabs_;  // by name; its file names outlive every Where
  std::map<std::string, Model> models_;    // by name, the same
  size_t objectCount_ = 0;
  size_t pieceCount_ = 0;
};

}  // namespace

std::unique_ptr<Scene> loadSceneText(Engine& engine, const std::string& text, const std::string& file,
                                     const std::string& name, int buildIndex) {
  Json root = parseJsonText(text, file);
  return loadSceneJson(engine, root, file, name, buildIndex);
}

std::unique_ptr<Scene> loadSceneJson(Engine& engine, Json& root, const std::string& file,
                                     const std::string& name, int buildIndex) {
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
  std::string text, why;
  if (!readTextFile(file, text, why)) throw LoadError(file, "", "a readable scene file; the path " + why);
  try {
    return loadSceneText(engine, text, file, name, buildIndex);
  } catch (const std::bad_alloc&) {
    throw LoadError(file, "", "a scene file that fits in memory; loading it ran out");
  }
}

}  // namespace kr

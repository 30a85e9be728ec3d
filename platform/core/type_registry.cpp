/*
 * Keeps the behaviour types by name and turns JSON values into the C++ values their fields and
 * handlers take. The read functions check the JSON kind, convert, and on a mismatch throw through
 * BindContext::fail, which adds the file and JSON path. Where a value has elements, a second
 * context carries the element's index in its path, so the error points at the element. plainFloat,
 * plainColor and intArgument need no context and report a refusal in their result, which lets
 * argumentProblem word its own message.
 */
#include "platform/core/type_registry.h"

#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/build_list.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace kr {

void registerAnimator(TypeRegistry& registry);

// The engine's own type goes in first, so a later add under the same name would replace it.
TypeRegistry::TypeRegistry() {
  registerAnimator(*this);
}

// A second add under a known name overwrites the entry in place: pointers from find then see the
// new type, but pointers to the old entry's fields or handlers dangle.
void TypeRegistry::add(BehaviourType type) {
  std::string name = type.name;
  types_[name] = std::move(type);
}

// The pointer leads into the map, whose nodes do not move, so it stays valid while other types are
// added.
const BehaviourType* TypeRegistry::find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

// Scans in registration order, so the first of two fields with the same name wins. The pointer is
// invalid once the fields vector grows.
const FieldInfo* BehaviourType::field(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const HandlerInfo* BehaviourType::handler(const std::string& n) const {
  for (auto& h : handlers)
    if (h.name == n) return &h;
  return nullptr;
}

Object& BindContext::object(const Json& value) const {
  if (!value.is_string()) fail("the name of an object in this scene");
  Object* o = scene.find(value.get<std::string>());
  if (!o) fail("the name of an object in this scene; there is no \"" + value.get<std::string>() + "\"");
  return *o;
}

namespace {

// The range is checked before the cast because converting a double beyond float's range is
// undefined: 1e39 is refused, as the largest float is about 3.4e38. On refusal `out` keeps its old
// value.
bool plainFloatOf(double d, float& out) {
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

}  // namespace

Object& detail::referencedObject(const Json& v, const BindContext& c) {
  return c.object(v);
}

// An empty array is accepted and calls bindOne not once. A failing element throws out of the loop;
// the list binder in TypeBuilder collects into a local vector, so its field then keeps its former
// value.
void detail::bindEachElement(const Json& v, const BindContext& c,
                             const std::function<void(const Json&, const BindContext&)>& bindOne) {
  if (!v.is_array()) c.fail("an array");
  BindContext inner{c.file, c.path, c.scene, c.engine};
  for (size_t i = 0; i < v.size(); ++i) {
    inner.path = c.path + "/" + std::to_string(i);
    bindOne(v[i], inner);
  }
}

std::string textArgument(const Json& v) {
  return v.is_string() ? v.get<std::string>() : "";
}

bool plainFloat(const Json& v, float& out) {
  return v.is_number() && plainFloatOf(v.get<double>(), out);
}

float readFloat(const Json& v, const BindContext& c) {
  float out = 0;
  if (plainFloat(v, out)) return out;
  if (!v.is_number()) c.fail("a number");
  // Reached only by numbers that plainFloat refused as infinite, NaN or too large for a float.
  // fail never returns, so no return is needed here.
  c.fail("a finite number");
}

// A number written as 3.0 is a float in JSON and gives nothing. The unsigned check comes first
// because 18446744073709551615 read as long long would wrap to -1 and pass the range check.
std::optional<int> intArgument(const Json& v) {
  if (!v.is_number_integer()) return std::nullopt;
  if (v.is_number_unsigned() && v.get<unsigned long long>() > std::numeric_limits<int>::max())
    return std::nullopt;
  long long x = v.get<long long>();
  if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(x);
}

std::string argumentProblem(const HandlerInfo& h, const Json& argument, const BuildList* scenes) {
  switch (h.argument) {
    case HandlerArgument::None:
      return argument.is_null() ? "" : "no argument; " + h.name + " takes none";
    case HandlerArgument::Text:
      return argument.is_string() ? "" : "a string";
    case HandlerArgument::Integer:
      return intArgument(argument) ? "" : "a 32-bit integer";
    case HandlerArgument::SceneName:
      if (!argument.is_string()) return "the name of a scene";
      return !scenes || scenes->indexOf(argument.get<std::string>())
                 ? ""
                 : "the name of a scene in the build list";
    case HandlerArgument::SceneIndex: {
      auto index = intArgument(argument);
      // With a build list the index must also have a name in it; without one, any 32-bit integer
      // passes, even a negative one.
      if (scenes ? index && scenes->nameAt(*index) : index.has_value()) return "";
      // The size is made signed before the subtraction, so three scenes give "0 to 2" and an empty
      // list gives -1 instead of a huge unsigned number.
      return scenes ? "a build index from 0 to " + std::to_string(static_cast<long>(scenes->size()) - 1)
                    : "a build index";
    }
  }
  return "";
}

// Accepts the same values as intArgument, but the error tells a non-integer such as 1.5 from an
// integer out of range such as 3000000000.
int readInt(const Json& v, const BindContext& c) {
  if (!v.is_number_integer()) c.fail("an integer");
  // Checked before any narrowing: an unsigned value above the signed range would wrap.
  if (v.is_number_unsigned() && v.get<unsigned long long>() > std::numeric_limits<int>::max())
    c.fail("a 32-bit integer");
  long long x = v.get<long long>();
  if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) c.fail("a 32-bit integer");
  return static_cast<int>(x);
}

bool readBool(const Json& v, const BindContext& c) {
  if (!v.is_boolean()) c.fail("true or false");
  return v.get<bool>();
}

std::string readString(const Json& v, const BindContext& c) {
  if (!v.is_string()) c.fail("a string");
  return v.get<std::string>();
}

glm::vec3 readVec3(const Json& v, const BindContext& c) {
  if (!v.is_array() || v.size() != 3) c.fail("an array of three numbers");
  // The common case builds no path for an error that does not happen.
  glm::vec3 quick;
  if (plainFloat(v[0], quick.x) && plainFloat(v[1], quick.y) && plainFloat(v[2], quick.z)) return quick;
  // Reached only when a component was refused above. The second pass reads them again with their
  // own paths, so [1, "x", 2] fails at index 1.
  BindContext inner{c.file, c.path, c.scene, c.engine};
  glm::vec3 out;
  for (int i = 0; i < 3; ++i) {
    inner.path = c.path + "/" + std::to_string(i);
    out[i] = readFloat(v[static_cast<size_t>(i)], inner);
  }
  return out;
}

// "#rrggbb" or "#rrggbbaa": two hex digits a channel and nothing else (strtol alone would take a
// sign or a space).
static bool plainHexColor(std::string_view s, glm::vec4& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  auto digit = [](char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  };
  // Alpha starts at 1, so the six-digit form is opaque.
  glm::vec4 colour{1.0f};
  for (size_t i = 1; i + 1 < s.size(); i += 2) {
    int high = digit(s[i]), low = digit(s[i + 1]);
    if (high < 0 || low < 0) return false;
    // i runs over 1, 3, 5 and 7, so i / 2 gives channels 0 to 3. In "#ff8000" the pair "80" is 8 *
    // 16 + 0 = 128, which makes green about 0.502.
    colour[static_cast<int>(i / 2)] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  out = colour;
  return true;
}

bool plainColor(const Json& v, glm::vec4& out) {
  if (v.is_string()) {
    return plainHexColor(v.get_ref<const std::string&>(), out);
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
  glm::vec4 colour{1.0f};
  for (size_t i = 0; i < v.size(); ++i) {
    float& x = colour[static_cast<int>(i)];
    if (!plainFloat(v[i], x) || x < 0 || x > 1) return false;
  }
  // Written only after all components passed, so a refused colour leaves `out` untouched.
  out = colour;
  return true;
}

glm::vec4 readColor(const Json& v, const BindContext& c) {
  // "#rrggbb" / "#rrggbbaa" or [r, g, b] / [r, g, b, a] with components 0..1.
  glm::vec4 quick;
  if (plainColor(v, quick)) return quick;
  // Every well-formed hex colour was taken above.
  if (v.is_string()) c.fail("a colour \"#rrggbb\" or \"#rrggbbaa\"");
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) c.fail("a colour: \"#rrggbb\" or [r, g, b(, a)]");
  // Only an array of three or four values gets here, with at least one component bad; the loop
  // finds the first and names its index.
  BindContext inner{c.file, c.path, c.scene, c.engine};
  glm::vec4 out{1.0f};
  for (size_t i = 0; i < v.size(); ++i) {
    inner.path = c.path + "/" + std::to_string(i);
    out[static_cast<int>(i)] = readFloat(v[i], inner);
    if (out[static_cast<int>(i)] < 0 || out[static_cast<int>(i)] > 1)
      inner.fail("a colour component from 0 to 1");
  }
  return out;
}

AnimationCurve readCurve(const Json& v, const BindContext& c) {
  // "easeInOut", "linear", or {"keys": [[time, value], ...], "smooth": bool}.
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (s == "easeInOut") return AnimationCurve::easeInOut();
    if (s == "linear") return AnimationCurve({{0, 0}, {1, 1}});
    c.fail("\"easeInOut\", \"linear\" or {\"keys\": [[time, value], ...]}");
  }
  // The order of the tests matters: operator[] on a const object must not be given a missing key,
  // so contains comes before it.
  if (!v.is_object() || !v.contains("keys") || !v["keys"].is_array() || v["keys"].empty())
    c.fail("\"easeInOut\", \"linear\" or {\"keys\": [[time, value], ...]}");
  std::vector<AnimationCurve::Key> keys;
  BindContext inner{c.file, c.path, c.scene, c.engine};
  for (size_t i = 0; i < v["keys"].size(); ++i) {
    const Json& k = v["keys"][i];
    inner.path = c.path + "/keys/" + std::to_string(i);
    if (!k.is_array() || k.size() != 2) inner.fail("a key [time, value]");
    keys.push_back({readFloat(k[0], inner), readFloat(k[1], inner)});
  }
  // A missing or non-boolean "smooth" is no error and means linear blending.
  bool smooth = v.contains("smooth") && v["smooth"].is_boolean() && v["smooth"].get<bool>();
  return AnimationCurve(std::move(keys),
                        smooth ? AnimationCurve::Blend::Smooth : AnimationCurve::Blend::Linear);
}

Clip readClip(const Json& v, const BindContext& c, const std::string& field) {
  // A clip is named by its file stem in the generated sounds folder ("horse" -> sounds/horse.wav).
  if (!v.is_string() || v.get<std::string>().empty()) c.fail("the name of a sound clip");
  std::string stem = v.get<std::string>();
  // Refusing '/' and '.' keeps the path inside the sounds folder. The cast is needed because
  // isalnum is undefined for negative char values.
  for (char ch : stem)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-'))
      c.fail("a clip name of letters, digits, '-' and '_'");
  Clip clip;
  clip.field = field;
  clip.path = c.engine.generatedFolder() + "/sounds/" + stem + ".wav";
  // Checked here, not by the audio device: a silent (headless) device would accept any name.
  struct stat st;
  // A directory with the clip's name is refused too, as only a regular file, or a link to one,
  // passes.
  if (::stat(clip.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    c.fail("the name of a sound clip; there is no " + clip.path);
  clip.id = c.engine.audio().load(clip.path);
  return clip;
}

}  // namespace kr

// The registry of behaviour types: each behaviour class registers its fields and handlers by name
// in one place. The scene loader binds fields and buttons through it; the harness reports labels
// and widgets through it.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/curve.h"
#include "platform/core/load_error.h"
#include "platform/core/object.h"

namespace kr {

using Json = nlohmann::ordered_json;
class BuildList;
class Scene;

// What a field binder needs: where in which file the value stands, and where to find objects.
struct BindContext {
  std::string file;  // a copy: contexts are often made from a temporary Where
  std::string path;  // JSON path of the value being bound
  Scene& scene;
  Engine& engine;
  [[noreturn]] void fail(const std::string& expected) const { throw LoadError(file, path, expected); }
  Object& object(const Json& value) const;  // a named object of the scene, or fail
};

// Reads one JSON value of each kind, failing with what was expected.
float readFloat(const Json& v, const BindContext& c);
// The number readFloat takes, without a context: false where readFloat would fail.
bool plainFloat(const Json& v, float& out);
// The same for readColor.
bool plainColor(const Json& v, glm::vec4& out);
int readInt(const Json& v, const BindContext& c);
bool readBool(const Json& v, const BindContext& c);
std::string readString(const Json& v, const BindContext& c);
glm::vec3 readVec3(const Json& v, const BindContext& c);
glm::vec4 readColor(const Json& v, const BindContext& c);
AnimationCurve readCurve(const Json& v, const BindContext& c);
Clip readClip(const Json& v, const BindContext& c, const std::string& field);

struct FieldInfo {
  std::string name;
  std::function<void(Behaviour&, const Json&, const BindContext&)> bind;
  // Objects the field references, in order (empty for plain values); the harness reports them.
  std::function<std::vector<const Object*>(const Behaviour&)> referenced;
  bool isList = false;
  bool widget = false;  // references objects or UI elements (reported as widgets and labels)
};

// What a handler's argument must be; the scene loader checks a button's argument against it.
enum class HandlerArgument { None, Text, Integer, SceneName, SceneIndex };

struct HandlerInfo {
  std::string name;
  // The argument is null for handlers without one, else the button's constant argument.
  std::function<void(Behaviour&, const Json& argument)> call;
  bool takesArgument = false;
  HandlerArgument argument = HandlerArgument::None;
};

// A JSON value as a 32-bit integer, or nothing when it is not one (checked before narrowing).
std::optional<int> intArgument(const Json& v);
// What is wrong with `argument` for handler `h` ("the name of a scene in the build list"), or "".
// Without `scenes` only the kind is checked (a scene argument is then any string or integer).
std::string argumentProblem(const HandlerInfo& h, const Json& argument, const BuildList* scenes);
// A handler's text argument: the string, or "" for anything else.
std::string textArgument(const Json& v);

struct BehaviourType {
  std::string name;
  std::function<std::unique_ptr<Behaviour>()> create;
  std::vector<FieldInfo> fields;
  std::vector<HandlerInfo> handlers;
  const FieldInfo* field(const std::string& n) const;
  const HandlerInfo* handler(const std::string& n) const;
};

// One per engine: it starts with the engine's own behaviours (Animator), and the game adds its own
// when it is installed into the engine. Nothing registers itself from a static initialiser.
class TypeRegistry {
 public:
  TypeRegistry();
  // Registers behaviour B under `name`: B has `static void describe(TypeBuilder<B>&)`. The same class
  // may be registered under a second name, so two names in the scene files share one class.
  template <class B>
  void add(const std::string& name);
  void add(BehaviourType type);
  const BehaviourType* find(const std::string& name) const;
  const std::map<std::string, BehaviourType>& all() const { return types_; }

 private:
  std::map<std::string, BehaviourType> types_;
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
  using Element = T;
};

template <class T>
struct IsWidget {
  static constexpr bool value = [] {
    if constexpr (std::is_pointer_v<T>) {
      using Target = std::remove_pointer_t<T>;
      return std::is_same_v<Target, Object> || std::is_base_of_v<UiElement, Target>;
    } else {
      return false;
    }
  }();
};
template <class T>
struct IsWidget<std::vector<T>> : IsWidget<T> {};

// The steps of binding that need JSON's whole definition, outside the templates, so that a header
// including this one needs only JSON's forward declaration.
Object& referencedObject(const Json& v, const BindContext& c);
// Binds each element of an array (failing when `v` is not one), with the element's own path.
void bindEachElement(const Json& v, const BindContext& c,
                     const std::function<void(const Json&, const BindContext&)>& bindOne);

template <class T>
T bindValue(const Json& v, const BindContext& c, const std::string& field) {
  if constexpr (std::is_same_v<T, Json>) {
    return v;  // kept as written; the behaviour reads it in resolve() (its file includes JSON whole)
  } else if constexpr (std::is_same_v<T, float>) {
    return readFloat(v, c);
  } else if constexpr (std::is_same_v<T, int>) {
    return readInt(v, c);
  } else if constexpr (std::is_same_v<T, bool>) {
    return readBool(v, c);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return readString(v, c);
  } else if constexpr (std::is_same_v<T, glm::vec3>) {
    return readVec3(v, c);
  } else if constexpr (std::is_same_v<T, glm::vec4>) {
    return readColor(v, c);
  } else if constexpr (std::is_same_v<T, AnimationCurve>) {
    return readCurve(v, c);
  } else if constexpr (std::is_same_v<T, Clip>) {
    return readClip(v, c, field);
  } else if constexpr (std::is_pointer_v<T>) {
    using Target = std::remove_pointer_t<T>;
    Object& o = referencedObject(v, c);
    if constexpr (std::is_same_v<Target, Object>) {
      return &o;
    } else if constexpr (std::is_base_of_v<Behaviour, Target>) {
      if (auto* b = o.find<Target>()) return b;
      c.fail("an object carrying the behaviour this field needs; \"" + o.name() + "\" has none");
    } else if constexpr (std::is_base_of_v<UiElement, Target>) {
      if (auto* u = o.uiAs<Target>()) return u;
      c.fail("an object with the UI element this field needs; \"" + o.name() + "\" has none");
    } else if constexpr (std::is_same_v<Target, RigidBody>) {
      if (o.body) return o.body.get();
      c.fail("an object with a physics body; \"" + o.name() + "\" has none");
    } else if constexpr (std::is_same_v<Target, SoundSource>) {
      if (o.sound) return o.sound.get();
      c.fail("an object with a sound source; \"" + o.name() + "\" has none");
    } else if constexpr (std::is_same_v<Target, MeshPart>) {
      if (o.mesh) return o.mesh.get();
      c.fail("an object with a mesh; \"" + o.name() + "\" has none");
    } else {
      static_assert(sizeof(Target) == 0, "unsupported reference field type");
    }
  } else {
    static_assert(sizeof(T) == 0, "unsupported field type");
  }
}

template <class T>
const Object* referencedObject(const T& value) {
  if constexpr (std::is_pointer_v<T>) {
    using Target = std::remove_pointer_t<T>;
    if (!value) return nullptr;
    if constexpr (std::is_same_v<Target, Object>) {
      return value;
    } else if constexpr (std::is_base_of_v<Behaviour, Target>) {
      return &value->object();
    } else if constexpr (std::is_base_of_v<UiElement, Target>) {
      return static_cast<const Object*>(value->object);  // an element sits on an Object
    } else {
      return nullptr;
    }
  } else {
    return nullptr;
  }
}
}  // namespace detail

// Collects the fields and handlers of behaviour B: `describe(TypeBuilder<B>&)` calls these.
template <class B>
class TypeBuilder {
 public:
  explicit TypeBuilder(BehaviourType& type) : type_(type) {}

  // Owner is B or a base of it (a field declared by a shared base class).
  template <class T, class Owner>
  void field(const std::string& name, T Owner::*member) {
    static_assert(std::is_base_of_v<Owner, B>, "the field must belong to the behaviour or a base of it");
    field<T>(name, [member](B& b) -> T& { return b.*member; });
  }

  // A field whose place is chosen at run time, as a family of handlers is: `access(b)` returns the
  // value it binds (the shop's 32 labels are one array, each element named after its item).
  template <class T, class Access, class = std::enable_if_t<std::is_invocable_r_v<T&, Access, B&>>>
  void field(const std::string& name, Access access) {
    FieldInfo f;
    f.name = name;
    f.widget = detail::IsWidget<T>::value;
    std::string fieldName = name;
    if constexpr (detail::IsVector<T>::value) {
      using E = typename detail::IsVector<T>::Element;
      f.isList = true;
      f.bind = [access, fieldName](Behaviour& b, const Json& v, const BindContext& c) {
        T out;
        detail::bindEachElement(v, c, [&](const Json& element, const BindContext& inner) {
          out.push_back(detail::bindValue<E>(element, inner, fieldName));
        });
        access(static_cast<B&>(b)) = std::move(out);
      };
      f.referenced = [access](const Behaviour& b) {
        std::vector<const Object*> out;
        for (auto& e : access(const_cast<B&>(static_cast<const B&>(b))))
          out.push_back(detail::referencedObject(e));
        return out;
      };
    } else {
      f.bind = [access, fieldName](Behaviour& b, const Json& v, const BindContext& c) {
        access(static_cast<B&>(b)) = detail::bindValue<T>(v, c, fieldName);
      };
      if constexpr (std::is_pointer_v<T>) {
        f.referenced = [access](const Behaviour& b) {
          return std::vector<const Object*>{
              detail::referencedObject(access(const_cast<B&>(static_cast<const B&>(b))))};
        };
      }
    }
    type_.fields.push_back(std::move(f));
  }

  void handler(const char* name, void (B::*fn)()) {
    type_.handlers.push_back({name, [fn](Behaviour& b, const Json&) { (static_cast<B&>(b).*fn)(); }, false});
  }
  // `kind` says more about the argument: a scene of the build list (by name or by index).
  void handler(const char* name, void (B::*fn)(const std::string&),
               HandlerArgument kind = HandlerArgument::Text) {
    type_.handlers.push_back(
        {name, [fn](Behaviour& b, const Json& a) { (static_cast<B&>(b).*fn)(textArgument(a)); }, true, kind});
  }
  void handler(const char* name, void (B::*fn)(int), HandlerArgument kind = HandlerArgument::Integer) {
    type_.handlers.push_back(
        {name, [fn](Behaviour& b, const Json& a) { (static_cast<B&>(b).*fn)(intArgument(a).value_or(0)); },
         true, kind});
  }
  // A handler whose behaviour is chosen at run time (a family bound over a table).
  void handler(const std::string& name, std::function<void(B&)> fn) {
    type_.handlers.push_back({name, [fn](Behaviour& b, const Json&) { fn(static_cast<B&>(b)); }, false});
  }

 private:
  BehaviourType& type_;
};

// Which of the per-frame and per-step hooks B overrides: a class that does not declare a hook
// inherits Behaviour's empty one, and &B::update then names Behaviour::update.
template <class B>
constexpr unsigned hooksOf() {
  unsigned hooks = 0;
  if (!std::is_same_v<decltype(&B::update), void (Behaviour::*)()>) hooks |= Behaviour::kUpdate;
  if (!std::is_same_v<decltype(&B::fixedUpdate), void (Behaviour::*)()>) hooks |= Behaviour::kFixedUpdate;
  return hooks;
}

template <class B>
void TypeRegistry::add(const std::string& name) {
  BehaviourType t;
  t.name = name;
  t.create = [] {
    auto b = std::make_unique<B>();
    b->setHooks(hooksOf<B>());
    return b;
  };
  TypeBuilder<B> builder(t);
  B::describe(builder);
  add(std::move(t));
}

}  // namespace kr

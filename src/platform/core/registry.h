// Component registry: each component type's settings (read from scene and template files,
// copied by Instantiate) and the operations scene events may call.
// Include "platform/core/core.h", not this file.
//
// Registration is explicit, one declaration per setting or operation. Each module offers
// `void Register<Module>Components(ComponentRegistry&)`; the game, the app and the tests
// call the ones they use (static libraries would drop self-registering objects):
//
//   void RegisterHazardsComponents(ComponentRegistry& r) {
//     r.Register<BombCountdown>("BombCountdown")
//         .Field("time", &BombCountdown::time)
//         .Field("target", &BombCountdown::target)        // Ref<GameObject>: a path
//         .Enum("mode", &BombCountdown::mode, {{"Fast", Mode::Fast}, {"Slow", Mode::Slow}})
//         .Field("onExplode", &BombCountdown::onExplode)  // Event<>: bindings
//         .Operation("StartBombTimer", &BombCountdown::StartBombTimer)
//         .Operation("SaveBomb", &BombCountdown::SaveBomb);
//   }
//
// Setting types: bool, int, float, std::string, Vec2, Vec3, Quat (Euler degrees), Color,
// enums (by name, through Enum), Ref<GameObject>, Ref<SomeComponent>, TemplateRef,
// Event<...>, and std::vector of any of these. Operation parameters: none, bool, int,
// float, std::string (or const std::string&), GameObject*, a component pointer.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/math/math.h"

namespace sr {

// Per-frame phases a component type takes part in (bits of ComponentType::phaseMask).
enum PhaseBit : uint32_t {
  kPhaseFixedUpdate = 1u << 0,
  kPhaseUpdate = 1u << 1,
  kPhaseLateUpdate = 1u << 2,
  kPhaseAfterAllUpdates = 1u << 3,
  // Contact callbacks a type overrides: physics calls only those components.
  kHandlesCollisionEnter = 1u << 4,
  kHandlesCollisionStay = 1u << 5,
  kHandlesCollisionExit = 1u << 6,
  kHandlesTriggerEnter = 1u << 7,
  kHandlesTriggerStay = 1u << 8,
  kHandlesTriggerExit = 1u << 9,
};

template <class T>
constexpr uint32_t PhaseMaskOf() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    m |= kPhaseFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kPhaseUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    m |= kPhaseLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::AfterAllUpdates), void (Component::*)()>)
    m |= kPhaseAfterAllUpdates;
  using OnCollision = void (Component::*)(const Collision&);
  using OnTrigger = void (Component::*)(Collider&);
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), OnCollision>)
    m |= kHandlesCollisionEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay), OnCollision>)
    m |= kHandlesCollisionStay;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionExit), OnCollision>)
    m |= kHandlesCollisionExit;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), OnTrigger>) m |= kHandlesTriggerEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), OnTrigger>) m |= kHandlesTriggerStay;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), OnTrigger>) m |= kHandlesTriggerExit;
  return m;
}

// A template named by a setting ("Phase_16E"); loaded on first use.
struct TemplateRef {
  std::string name;
  // The stored (inactive) template, or nullptr when it does not load.
  GameObject* Get() const;
  explicit operator bool() const { return !name.empty(); }
};

// Resolves paths and names while one file loads; defined by the loader.
class LoadContext;

// One value of a scene or template file, opaque outside the core: the core parses the files
// and reads values with field::Read and friends. Cheap to copy; valid while the file loads.
// A module that reads a setting's JSON itself includes platform/core/file_value_json.h.
class FileValue {
 private:
  explicit FileValue(const void* node) : node_(node) {}
  friend struct FileValueAccess;
  const void* node_;
};

enum class FieldKind : uint8_t {
  Bool,
  Int,
  Float,
  String,
  Vec2,
  Vec3,
  Quat,
  Color,
  Enum,
  Object,
  Component,
  Template,
  Event,
  Array
};

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Bool;
  std::string typeName;  // for messages ("float", "array of Vec3")
  // Reads the file's value into the component; false with err set when it does not fit.
  std::function<bool(Component&, FileValue, LoadContext&, std::string& err)> read;
  // Instantiate: copies src's value into dst, re-pointing references into the copied tree.
  std::function<void(const Component& src, Component& dst)> copy;
  // Template settings (and arrays of them): appends the names they hold, so tools can
  // check that the templates a component names by default exist.
  std::function<void(const Component&, std::vector<std::string>& names)> templates;
};

struct OperationInfo {
  std::string name;
  ValueKind param = ValueKind::None;
  std::string paramTypeName;
  // For component parameters: whether a component has the parameter's type.
  bool (*accepts)(const Component*) = nullptr;
  std::function<void(Component&, const Value&)> invoke;
};

struct ComponentType {
  std::string name;
  std::type_index cppType = typeid(void);
  Component* (*create)() = nullptr;  // null for types that cannot be made from files
  uint32_t phaseMask = 0;
  bool named = false;  // registered under a name (can appear in files)
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  // Does the component have this type (or one derived from it)?
  bool (*isInstance)(const Component*) = nullptr;

  const FieldInfo* FindField(std::string_view n) const;
  const OperationInfo* FindOperation(std::string_view n) const;
};

// Reading values from files and copying them into a copied tree. Implemented in the
// core for the supported types.
namespace field {
bool Read(FileValue j, bool& v, LoadContext& c, std::string& err);
bool Read(FileValue j, int& v, LoadContext& c, std::string& err);
bool Read(FileValue j, float& v, LoadContext& c, std::string& err);
bool Read(FileValue j, std::string& v, LoadContext& c, std::string& err);
bool Read(FileValue j, Vec2& v, LoadContext& c, std::string& err);
bool Read(FileValue j, Vec3& v, LoadContext& c, std::string& err);
bool Read(FileValue j, Quat& v, LoadContext& c, std::string& err);
bool Read(FileValue j, Color& v, LoadContext& c, std::string& err);
bool Read(FileValue j, Ref<GameObject>& v, LoadContext& c, std::string& err);
bool Read(FileValue j, TemplateRef& v, LoadContext& c, std::string& err);
bool ReadEnum(FileValue j, int& v, const std::vector<std::pair<std::string, int>>& names,
              std::string& err);
bool ReadEvent(FileValue j, EventBase& e, ValueKind eventArg, LoadContext& c, std::string& err);
// The object at j (a path), for component references: nullptr with err set on failure.
GameObject* ReadObject(FileValue j, LoadContext& c, std::string& err);
// For arrays: the number of elements (false with err when j is not an array) and one element.
bool ArraySize(FileValue j, size_t& n, std::string& err);
FileValue ArrayAt(FileValue j, size_t i);

EngineObject* Remapped(EngineObject* o);  // the copy of o when o is inside the copied tree
void CopyEvent(const EventBase& src, EventBase& dst);

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsEvent : std::false_type {};
template <class... A>
struct IsEvent<Event<A...>> : std::true_type {};

template <class V>
constexpr FieldKind KindOf() {
  if constexpr (std::is_same_v<V, bool>)
    return FieldKind::Bool;
  else if constexpr (std::is_same_v<V, int>)
    return FieldKind::Int;
  else if constexpr (std::is_same_v<V, float>)
    return FieldKind::Float;
  else if constexpr (std::is_same_v<V, std::string>)
    return FieldKind::String;
  else if constexpr (std::is_same_v<V, Vec2>)
    return FieldKind::Vec2;
  else if constexpr (std::is_same_v<V, Vec3>)
    return FieldKind::Vec3;
  else if constexpr (std::is_same_v<V, Quat>)
    return FieldKind::Quat;
  else if constexpr (std::is_same_v<V, Color>)
    return FieldKind::Color;
  else if constexpr (std::is_same_v<V, Ref<GameObject>>)
    return FieldKind::Object;
  else if constexpr (IsRef<V>::value)
    return FieldKind::Component;
  else if constexpr (std::is_same_v<V, TemplateRef>)
    return FieldKind::Template;
  else if constexpr (IsEvent<V>::value)
    return FieldKind::Event;
  else if constexpr (IsVector<V>::value)
    return FieldKind::Array;
  else
    static_assert(sizeof(V) == 0, "unsupported setting type");
}

std::string KindName(FieldKind k);

template <class V>
std::string TypeNameOf() {
  if constexpr (IsVector<V>::value)
    return "array of " + TypeNameOf<typename IsVector<V>::Element>();
  else
    return KindName(KindOf<V>());
}

template <class V>
bool ReadValue(FileValue j, V& v, LoadContext& c, std::string& err) {
  if constexpr (std::is_same_v<V, Ref<GameObject>> || !IsRef<V>::value) {
    if constexpr (IsVector<V>::value) {
      size_t n = 0;
      if (!ArraySize(j, n, err)) return false;
      V out(n);
      for (size_t i = 0; i < n; ++i) {
        if (!ReadValue(ArrayAt(j, i), out[i], c, err)) {
          err = "element " + std::to_string(i) + ": " + err;
          return false;
        }
      }
      v = std::move(out);
      return true;
    } else if constexpr (IsEvent<V>::value) {
      return ReadEvent(j, v, V::argKind(), c, err);
    } else {
      return Read(j, v, c, err);
    }
  } else {
    using T = typename IsRef<V>::Target;
    GameObject* o = ReadObject(j, c, err);
    if (!o && !err.empty()) return false;
    if (!o) {  // null in the file: no reference
      v = {};
      return true;
    }
    T* comp = o->template GetComponent<T>();
    if (!comp) {
      err = "object '" + o->Path() + "' has no component of the referenced type";
      return false;
    }
    v = Ref<T>(comp);
    return true;
  }
}

template <class V>
void CopyValue(const V& src, V& dst) {
  if constexpr (IsRef<V>::value) {
    using T = typename IsRef<V>::Target;
    EngineObject* o = src.Get();
    dst = o ? Ref<T>(static_cast<T*>(Remapped(o))) : Ref<T>();
  } else if constexpr (IsVector<V>::value) {
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) CopyValue(src[i], dst[i]);
  } else if constexpr (IsEvent<V>::value) {
    CopyEvent(src, dst);
  } else {
    dst = src;
  }
}

template <class P>
constexpr ValueKind ParamKindOf() {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<D, std::string>)
    return ValueKind::String;
  else
    return ValueKindOf<D>();
}

// By value, so a string parameter never refers into a binding that the call may change.
template <class P>
std::remove_cvref_t<P> ParamFrom(const Value& v) {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<D, bool>)
    return v.b;
  else if constexpr (std::is_same_v<D, int>)
    return v.i;
  else if constexpr (std::is_same_v<D, float>)
    return v.f;
  else if constexpr (std::is_same_v<D, std::string>)
    return v.s;
  else if constexpr (std::is_same_v<D, GameObject*>)
    return v.object.Get();
  else
    return dynamic_cast<D>(v.component.Get());
}
}  // namespace field

template <class T>
class ComponentTypeBuilder {
 public:
  explicit ComponentTypeBuilder(ComponentType& t) : t_(t) {}

  // C is T or a base of T, so settings declared on a base class register on each type.
  template <class V, class C>
  ComponentTypeBuilder& Field(std::string name, V C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.kind = field::KindOf<V>();
    f.typeName = field::TypeNameOf<V>();
    f.read = [member](Component& c, FileValue j, LoadContext& ctx, std::string& err) {
      return field::ReadValue(j, static_cast<T&>(c).*member, ctx, err);
    };
    f.copy = [member](const Component& s, Component& d) {
      field::CopyValue(static_cast<const T&>(s).*member, static_cast<T&>(d).*member);
    };
    if constexpr (std::is_same_v<V, TemplateRef>) {
      f.templates = [member](const Component& c, std::vector<std::string>& names) {
        names.push_back((static_cast<const T&>(c).*member).name);
      };
    } else if constexpr (field::IsVector<V>::value) {
      if constexpr (std::is_same_v<typename field::IsVector<V>::Element, TemplateRef>)
        f.templates = [member](const Component& c, std::vector<std::string>& names) {
          for (const TemplateRef& t : static_cast<const T&>(c).*member) names.push_back(t.name);
        };
    }
    Add(std::move(f));
    return *this;
  }

  // An enum setting written by value name in files.
  template <class E, class C>
  ComponentTypeBuilder& Enum(std::string name, E C::*member,
                             std::initializer_list<std::pair<const char*, E>> names) {
    return Enum(std::move(name), member,
                std::span<const std::pair<const char*, E>>(names.begin(), names.size()));
  }
  // The same from a shared table (an array of name and value pairs).
  template <class E, class C>
  ComponentTypeBuilder& Enum(
      std::string name, E C::*member,
      std::type_identity_t<std::span<const std::pair<const char*, E>>> names) {
    static_assert(std::is_enum_v<E> && std::is_base_of_v<C, T>);
    std::vector<std::pair<std::string, int>> table;
    for (auto& [n, v] : names) table.emplace_back(n, static_cast<int>(v));
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldKind::Enum;
    f.typeName = "enum";
    f.read = [member, table](Component& c, FileValue j, LoadContext&, std::string& err) {
      int v = 0;
      if (!field::ReadEnum(j, v, table, err)) return false;
      static_cast<T&>(c).*member = static_cast<E>(v);
      return true;
    };
    f.copy = [member](const Component& s, Component& d) {
      static_cast<T&>(d).*member = static_cast<const T&>(s).*member;
    };
    Add(std::move(f));
    return *this;
  }

  template <class R, class C>
  ComponentTypeBuilder& Operation(std::string name, R (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    OperationInfo op;
    op.name = std::move(name);
    op.invoke = [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); };
    t_.operations.push_back(std::move(op));
    return *this;
  }
  template <class R, class C, class P>
  ComponentTypeBuilder& Operation(std::string name, R (C::*fn)(P)) {
    static_assert(std::is_base_of_v<C, T>);
    OperationInfo op;
    op.name = std::move(name);
    op.param = field::ParamKindOf<P>();
    if constexpr (field::ParamKindOf<P>() == ValueKind::Component) {
      using Param = std::remove_pointer_t<std::remove_cvref_t<P>>;
      op.accepts = [](const Component* c) { return dynamic_cast<const Param*>(c) != nullptr; };
    }
    op.invoke = [fn](Component& c, const Value& v) {
      (static_cast<T&>(c).*fn)(field::ParamFrom<P>(v));
    };
    t_.operations.push_back(std::move(op));
    return *this;
  }

 private:
  void Add(FieldInfo f) { t_.fields.push_back(std::move(f)); }
  ComponentType& t_;
};

class ComponentRegistry {
 public:
  ComponentRegistry();
  ~ComponentRegistry();
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  // Registers T under a name for files. Registering a type again returns a builder
  // that adds nothing (each module's Register... function may be called more than once).
  template <class T>
  ComponentTypeBuilder<T> Register(std::string name) {
    ComponentType& t = TypeOf<T>();
    scratch_.fields.clear();
    scratch_.operations.clear();
    bool fresh = !t.named;
    if (fresh) {
      auto taken = byName_.find(name);
      if (taken != byName_.end()) {
        NameTaken(name);
        return ComponentTypeBuilder<T>(scratch_);
      }
      t.name = std::move(name);
      t.named = true;
      byName_[t.name] = &t;
    }
    return ComponentTypeBuilder<T>(fresh ? t : scratch_);
  }

  // The record of T; created on first use for types never registered by name.
  template <class T>
  ComponentType& TypeOf() {
    static_assert(std::is_base_of_v<Component, T>);
    auto it = byType_.find(typeid(T));
    if (it != byType_.end()) return *it->second;
    auto t = std::make_unique<ComponentType>();
    t->name = typeid(T).name();
    t->cppType = typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      t->create = []() -> Component* { return new T(); };
    t->phaseMask = PhaseMaskOf<T>();
    t->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    ComponentType& ref = *t;
    byType_[typeid(T)] = std::move(t);
    return ref;
  }

  const ComponentType* Find(std::string_view name) const;
  std::vector<const ComponentType*> NamedTypes() const;

 private:
  static void NameTaken(const std::string& name);
  std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> byType_;
  std::unordered_map<std::string, ComponentType*> byName_;
  ComponentType scratch_;  // swallows repeated registrations
};

}  // namespace sr

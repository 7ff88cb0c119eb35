/*
 * Turns JSON from scene and template files into component settings and event bindings, and later
 * runs those bindings. The registry's typed builders lead here: a field's reader ends in one of
 * the Read overloads, which checks the JSON type, writes the value and returns true, or sets err
 * and returns false. Event settings go through ReadEvent, which looks up component types and
 * operations in the engine's registry, so these must be registered before a file loads.
 * InvokeBindings then uses the stored pointers, and CopyEvent re-points a copied event at the
 * copied tree.
 */
#include "platform/core/registry.h"

#include "platform/core/core.h"
#include "platform/core/file_value_json.h"
#include "platform/core/loader.h"
#include "platform/log/log.h"

namespace sr {

using nlohmann::json;

static const json& JsonOf(FileValue v) {
  return FileValueAccess::Json(v);
}

// Linear search in registration order. The result points into the fields vector, so registering
// another field on this type may invalidate it.
const FieldInfo* ComponentType::FindField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}
const OperationInfo* ComponentType::FindOperation(std::string_view n) const {
  for (auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

ComponentRegistry::ComponentRegistry() = default;
ComponentRegistry::~ComponentRegistry() = default;

// The map is keyed by std::string without transparent lookup, so the view is copied into a string
// for the search.
const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

void ComponentRegistry::NameTaken(const std::string& name) {
  LogError("Component type name '{}' is already registered for another type; ignored", name);
}

// The order is that of an unordered map, so sort the result where order matters. The pointers
// outlive later registrations because each record is held by its own unique_ptr.
std::vector<const ComponentType*> ComponentRegistry::NamedTypes() const {
  std::vector<const ComponentType*> out;
  for (auto& [n, t] : byName_) out.push_back(t);
  return out;
}

// A null pointer still gives kind Object, with an empty handle, so it stays distinct from a Value
// that holds nothing.
Value ToValue(GameObject* v) {
  Value x;
  x.kind = ValueKind::Object;
  x.object = v;
  return x;
}
Value ToValue(Component* v) {
  Value x;
  x.kind = ValueKind::Component;
  x.component = v;
  return x;
}

void EventBase::InvokeBindings(const Value* eventArg) const {
  static const Value kNone;
  // A call may change this event's bindings: index, and re-check the size each time.
  for (size_t i = 0; i < bindings.size(); ++i) {
    // This reference may dangle once the operation runs, because the call can reallocate the
    // vector. Nothing may read b or arg after invoke.
    const EventBinding& b = bindings[i];
    GameObject* t = b.target.Get();
    if (!t || !b.component || !b.operation) {
      LogWarning("Event: a wired target is gone; call {} skipped",
                 b.operation ? b.operation->name : "?");
      continue;
    }
    Component* c = nullptr;
    // Takes the first component that is of the bound type or derived from it. It is searched for
    // on every call because a binding stores the object and the type, not the component.
    for (size_t i = 0; i < t->componentCount() && !c; ++i)
      if (b.component->isInstance(&t->componentAt(i))) c = &t->componentAt(i);
    if (!c) {
      LogWarning("Event: '{}' has no {}; call {} skipped", t->Path(), b.component->name,
                 b.operation->name);
      continue;
    }
    // An argument written in the file wins over the one the event passes. With neither, the
    // operation gets an empty Value.
    const Value& arg = b.hasArgument ? b.argument : (eventArg ? *eventArg : kNone);
    b.operation->invoke(*c, arg);
  }
}

namespace field {

std::string KindName(FieldKind k) {
  switch (k) {
    case FieldKind::Bool:
      return "bool";
    case FieldKind::Int:
      return "int";
    case FieldKind::Float:
      return "float";
    case FieldKind::String:
      return "string";
    case FieldKind::Vec2:
      return "Vec2";
    case FieldKind::Vec3:
      return "Vec3";
    case FieldKind::Quat:
      return "rotation";
    case FieldKind::Color:
      return "colour";
    case FieldKind::Enum:
      return "enum";
    case FieldKind::Object:
      return "object reference";
    case FieldKind::Component:
      return "component reference";
    case FieldKind::Template:
      return "template reference";
    case FieldKind::Event:
      return "event";
    case FieldKind::Array:
      return "array";
  }
  return "?";
}

// On failure, out may already hold some numbers, so callers pass a local buffer and assign the
// setting only on success.
static bool Numbers(const json& j, size_t n, float* out, std::string& err, const char* what) {
  if (!j.is_array() || j.size() != n) {
    err = fmt::format("expected {} as an array of {} numbers", what, n);
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) {
      err = fmt::format("expected {} as an array of {} numbers", what, n);
      return false;
    }
    out[i] = j[i].get<float>();
  }
  return true;
}

bool Read(FileValue value, bool& v, LoadContext&, std::string& err) {
  const json& j = JsonOf(value);
  if (!j.is_boolean()) return err = "expected true or false", false;
  v = j.get<bool>();
  return true;
}
bool Read(FileValue value, int& v, LoadContext&, std::string& err) {
  const json& j = JsonOf(value);
  // The parser stores 3.0 as a floating-point number, so it is refused here even though its value
  // is whole.
  if (!j.is_number_integer()) return err = "expected a whole number", false;
  v = j.get<int>();
  return true;
}
bool Read(FileValue value, float& v, LoadContext&, std::string& err) {
  const json& j = JsonOf(value);
  // Accepts integers too: 2 in the file reads as 2.0f.
  if (!j.is_number()) return err = "expected a number", false;
  v = j.get<float>();
  return true;
}
bool Read(FileValue value, std::string& v, LoadContext&, std::string& err) {
  const json& j = JsonOf(value);
  if (!j.is_string()) return err = "expected a string", false;
  v = j.get<std::string>();
  return true;
}
bool Read(FileValue value, Vec2& v, LoadContext&, std::string& err) {
  const json& j = JsonOf(value);
  float f[2];
  if (!Numbers(j, 2, f, err, "a Vec2")) return false;
  v = {f[0], f[1]};
  return true;
}
bool Read(FileValue value, Vec3& v, LoadContext&, std::string& err) {
  const json& j = JsonOf(value);
  float f[3];
  if (!Numbers(j, 3, f, err, "a Vec3")) return false;
  v = {f[0], f[1], f[2]};
  return true;
}
bool Read(FileValue value, Quat& v, LoadContext&, std::string& err) {
  const json& j = JsonOf(value);
  float f[3];
  if (!Numbers(j, 3, f, err, "a rotation (Euler degrees)")) return false;
  v = Quat::Euler(f[0], f[1], f[2]);
  return true;
}
bool Read(FileValue value, Color& v, LoadContext&, std::string& err) {
  const json& j = JsonOf(value);
  if (j.is_string()) {
    if (Color::FromHex(j.get<std::string>().c_str(), &v)) return true;
    err = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
    return false;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1 so that three numbers give an opaque colour: [1, 0.5, 0] becomes {1, 0.5,
    // 0, 1}.
    float f[4] = {0, 0, 0, 1};
    if (Numbers(j, j.size(), f, err, "a colour")) {
      v = {f[0], f[1], f[2], f[3]};
      return true;
    }
  }
  err = "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]";
  return false;
}

// A null result has two meanings: with err empty the file said null, otherwise the path failed.
// Clearing err first is what lets callers tell them apart.
GameObject* ReadObject(FileValue value, LoadContext& c, std::string& err) {
  const json& j = JsonOf(value);
  err.clear();
  if (j.is_null()) return nullptr;
  if (!j.is_string()) {
    err = "expected an object path such as \"Root/Child\"";
    return nullptr;
  }
  GameObject* o = c.Resolve(j.get<std::string>());
  if (!o) err = fmt::format("no object at path '{}'", j.get<std::string>());
  return o;
}

bool Read(FileValue value, Ref<GameObject>& v, LoadContext& c, std::string& err) {
  GameObject* o = ReadObject(value, c, err);
  if (!o && !err.empty()) return false;
  v = o;
  return true;
}

// JSON null and an empty string both give an empty reference. Only the name is checked and stored
// here; on failure v keeps its old value.
bool Read(FileValue value, TemplateRef& v, LoadContext& c, std::string& err) {
  const json& j = JsonOf(value);
  if (j.is_null()) {
    v = {};
    return true;
  }
  if (!j.is_string()) return err = "expected a template name", false;
  std::string name = j.get<std::string>();
  if (!name.empty() && !c.TemplateKnown(name)) {
    err = fmt::format("no template named '{}'", name);
    return false;
  }
  v.name = std::move(name);
  return true;
}

bool ReadEnum(FileValue value, int& v, const std::vector<std::pair<std::string, int>>& names,
              std::string& err) {
  const json& j = JsonOf(value);
  std::string all;
  // Builds the list for both error messages, such as "Fast, Slow"; the separator is skipped while
  // the list is empty.
  for (auto& [n, x] : names) all += (all.empty() ? "" : ", ") + n;
  if (!j.is_string()) {
    err = fmt::format("expected one of: {}", all);
    return false;
  }
  for (auto& [n, x] : names)
    if (n == j.get<std::string>()) {
      v = x;
      return true;
    }
  err = fmt::format("'{}' is not one of: {}", j.get<std::string>(), all);
  return false;
}

bool ArraySize(FileValue value, size_t& n, std::string& err) {
  const json& j = JsonOf(value);
  if (!j.is_array()) return err = "expected an array", false;
  n = j.size();
  return true;
}
// The index is not checked, so i must be below the size that ArraySize returned for the same
// value.
FileValue ArrayAt(FileValue j, size_t i) {
  return FileValueAccess::Of(JsonOf(j)[i]);
}

static const char* ValueKindName(ValueKind k) {
  switch (k) {
    case ValueKind::None:
      return "nothing";
    case ValueKind::Bool:
      return "bool";
    case ValueKind::Int:
      return "int";
    case ValueKind::Float:
      return "float";
    case ValueKind::String:
      return "string";
    case ValueKind::Object:
      return "object";
    case ValueKind::Component:
      return "component";
  }
  return "?";
}

static bool ReadArgument(const json& arg, const OperationInfo& op, Value& out, LoadContext& c,
                         std::string& err) {
  FileValue j = FileValueAccess::Of(arg);
  // Set before the value is read, so a failed read leaves out half filled; ReadEvent then drops
  // the whole binding.
  out.kind = op.param;
  switch (op.param) {
    case ValueKind::None:
      err = "operation takes no argument";
      return false;
    case ValueKind::Bool:
      return Read(j, out.b, c, err);
    case ValueKind::Int:
      return Read(j, out.i, c, err);
    case ValueKind::Float:
      return Read(j, out.f, c, err);
    case ValueKind::String:
      return Read(j, out.s, c, err);
    case ValueKind::Object:
      return Read(j, out.object, c, err);
    case ValueKind::Component: {
      GameObject* o = ReadObject(j, c, err);
      // Null in the file is a valid empty component reference, while a bad path has set err; the
      // state of err is therefore also the result.
      if (!o) {
        if (err.empty()) out.component.Reset();
        return err.empty();
      }
      // The path names only an object, so the first of its components that fits the operation's
      // parameter type is taken.
      for (size_t i = 0; i < o->componentCount(); ++i)
        if (op.accepts && op.accepts(&o->componentAt(i))) {
          out.component = &o->componentAt(i);
          return true;
        }
      err = fmt::format("object '{}' has no component that {} accepts", o->Path(), op.name);
      return false;
    }
  }
  return false;
}

// All or nothing: bindings collect in a local vector and replace the event's own only when every
// one is valid. An empty array therefore clears the event.
bool ReadEvent(FileValue value, EventBase& e, ValueKind eventArg, LoadContext& c,
               std::string& err) {
  const json& j = JsonOf(value);
  if (!j.is_array()) return err = "expected an array of bindings", false;
  std::vector<EventBinding> out;
  ComponentRegistry& reg = Engine::Get().registry();
  for (size_t i = 0; i < j.size(); ++i) {
    const json& b = j[i];
    // Prefixes the binding's index and returns false, so each check can fail in one statement, as
    // in "binding 1: target is null". Inner readers write to e2 to keep their message separate.
    auto fail = [&](std::string m) {
      err = fmt::format("binding {}: {}", i, m);
      return false;
    };
    if (!b.is_object()) return fail("expected {\"target\", \"component\", \"operation\"}");
    for (auto it = b.begin(); it != b.end(); ++it)
      if (it.key() != "target" && it.key() != "component" && it.key() != "operation" &&
          it.key() != "argument")
        return fail(fmt::format("unknown key '{}'", it.key()));
    if (!b.contains("target") || !b.contains("component") || !b.contains("operation"))
      return fail("needs \"target\", \"component\" and \"operation\"");
    EventBinding eb;
    std::string e2;
    GameObject* t = ReadObject(FileValueAccess::Of(b["target"]), c, e2);
    // Unlike an object setting, a binding may not have a null target, so the empty-err case needs
    // its own message.
    if (!t) return fail(e2.empty() ? "target is null" : e2);
    eb.target = t;
    if (!b["component"].is_string() || !b["operation"].is_string())
      return fail("component and operation are names");
    std::string comp = b["component"].get<std::string>();
    eb.component = reg.Find(comp);
    if (!eb.component) return fail(fmt::format("unknown component type '{}'", comp));
    bool has = false;
    for (size_t k = 0; k < t->componentCount(); ++k)
      has = has || eb.component->isInstance(&t->componentAt(k));
    if (!has) return fail(fmt::format("target '{}' has no {}", t->Path(), comp));
    std::string opName = b["operation"].get<std::string>();
    // Points into the type's operations vector, so adding operations to that type after events are
    // read could leave this pointer dangling.
    eb.operation = eb.component->FindOperation(opName);
    if (!eb.operation) return fail(fmt::format("{} has no operation '{}'", comp, opName));
    // Without an "argument", the operation must take nothing or exactly the kind the event passes.
    // Kinds are not converted: a float operation on an event passing an int is refused here.
    if (b.contains("argument")) {
      eb.hasArgument = true;
      if (!ReadArgument(b["argument"], *eb.operation, eb.argument, c, e2))
        return fail(fmt::format("argument of {}.{}: {}", comp, opName, e2));
    } else if (eb.operation->param != ValueKind::None && eb.operation->param != eventArg) {
      return fail(fmt::format("{}.{} takes a {} and the event passes {}; give an \"argument\"",
                              comp, opName, ValueKindName(eb.operation->param),
                              ValueKindName(eventArg)));
    }
    out.push_back(std::move(eb));
  }
  e.bindings = std::move(out);
  return true;
}

// Objects outside the tree being copied have no clone target and come back unchanged, as does
// null.
EngineObject* Remapped(EngineObject* o) {
  return o && o->cloneTarget() ? o->cloneTarget() : o;
}

// Clone targets must be set across the whole tree before this runs; a target without one would
// stay wired to the original. Handles to destroyed objects are copied as they are and still read
// as empty.
void CopyEvent(const EventBase& src, EventBase& dst) {
  dst.bindings = src.bindings;
  for (EventBinding& b : dst.bindings) {
    if (GameObject* t = b.target.Get()) b.target = static_cast<GameObject*>(Remapped(t));
    if (GameObject* o = b.argument.object.Get())
      b.argument.object = static_cast<GameObject*>(Remapped(o));
    if (Component* k = b.argument.component.Get())
      b.argument.component = static_cast<Component*>(Remapped(k));
  }
}

}  // namespace field
}  // namespace sr

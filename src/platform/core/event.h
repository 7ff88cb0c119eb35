// Scene events: bindings wired in scene and template files, plus code listeners.
// Include "platform/core/core.h", not this file.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace sr {

class GameObject;
class Component;
struct ComponentType;
struct OperationInfo;

// An argument travelling through an event: a constant from a file, or the event's own.
enum class ValueKind : uint8_t { None, Bool, Int, Float, String, Object, Component };

struct Value {
  ValueKind kind = ValueKind::None;
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  Ref<GameObject> object;
  Ref<Component> component;
};

inline Value ToValue(bool v) {
  Value x;
  x.kind = ValueKind::Bool;
  x.b = v;
  return x;
}
inline Value ToValue(int v) {
  Value x;
  x.kind = ValueKind::Int;
  x.i = v;
  return x;
}
inline Value ToValue(float v) {
  Value x;
  x.kind = ValueKind::Float;
  x.f = v;
  return x;
}
inline Value ToValue(std::string v) {
  Value x;
  x.kind = ValueKind::String;
  x.s = std::move(v);
  return x;
}
Value ToValue(GameObject* v);
Value ToValue(Component* v);
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
Value ToValue(T* v) {
  return ToValue(static_cast<Component*>(v));
}

// Kind of value an event of argument type A passes.
template <class A>
constexpr ValueKind ValueKindOf() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>)
    return ValueKind::Bool;
  else if constexpr (std::is_same_v<D, int>)
    return ValueKind::Int;
  else if constexpr (std::is_same_v<D, float>)
    return ValueKind::Float;
  else if constexpr (std::is_same_v<D, std::string>)
    return ValueKind::String;
  else if constexpr (std::is_same_v<D, GameObject*>)
    return ValueKind::Object;
  else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Component, std::remove_pointer_t<D>>)
    return ValueKind::Component;
  else
    static_assert(
        sizeof(D) == 0,
        "event arguments: bool, int, float, std::string, GameObject*, a component pointer");
}

// One scene-wired call: on `target`, the first component of type `component`, call
// `operation`, with `argument` when the binding has one, else with the event's own
// argument when the operation takes one.
struct EventBinding {
  Ref<GameObject> target;
  const ComponentType* component = nullptr;
  const OperationInfo* operation = nullptr;
  bool hasArgument = false;
  Value argument;
};

class EventBase {
 public:
  EventBase() = default;
  // Copies the wired bindings only; code listeners belong to whoever added them.
  EventBase(const EventBase& o) : bindings(o.bindings) {}
  EventBase& operator=(const EventBase& o) {
    bindings = o.bindings;
    return *this;
  }

  std::vector<EventBinding> bindings;

 protected:
  // Calls the bindings in order. A binding whose target is gone or lacks the component
  // is skipped with a warning.
  void InvokeBindings(const Value* eventArg) const;
};

// Event<> passes nothing; Event<A> passes one argument (bool, int, float, std::string,
// GameObject*, or a component pointer such as HookingObject*). Invoke calls the wired
// bindings first, then code listeners in the order added. Listeners may be removed
// while the event runs.
template <class... Args>
class Event : public EventBase {
  static_assert(sizeof...(Args) <= 1, "events pass at most one argument");

 public:
  using Listener = std::function<void(Args...)>;
  Event() = default;
  Event(const Event& o) : EventBase(o) {}
  Event& operator=(const Event& o) {
    EventBase::operator=(o);
    return *this;
  }
  static constexpr ValueKind argKind() {
    if constexpr (sizeof...(Args) == 0)
      return ValueKind::None;
    else
      return (ValueKindOf<Args>(), ...);
  }

  int AddListener(Listener fn) {
    listeners_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  void RemoveListener(int id) {
    for (auto& l : listeners_)
      if (l.first == id) l.second = nullptr;
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.second = nullptr;
  }
  size_t listenerCount() const {
    size_t n = 0;
    for (auto& l : listeners_) n += l.second ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) {
    if constexpr (sizeof...(Args) == 0) {
      if (!bindings.empty()) InvokeBindings(nullptr);
    } else {
      if (!bindings.empty()) {
        Value v = ToValue(args...);
        InvokeBindings(&v);
      }
    }
    ++depth_;
    size_t n = listeners_.size();  // listeners added now wait for the next Invoke
    for (size_t i = 0; i < n; ++i)
      if (listeners_[i].second) {
        auto fn = listeners_[i].second;  // the listener may remove itself
        fn(args...);
      }
    if (--depth_ == 0) std::erase_if(listeners_, [](const auto& l) { return !l.second; });
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int lastId_ = 0;
  int depth_ = 0;
};

}  // namespace sr

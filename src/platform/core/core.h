// The engine core: objects, components and their lifecycle, handles, transforms, the
// frame and time, random numbers, timed sequences, scene events, the component registry,
// scenes and templates loaded from JSON, and the hook for the other engine modules.
// This is the module's one public header; docs/engine.md explains how the pieces fit.
#pragma once

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/listener_list.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/sequence.h"
#include "platform/core/transform.h"

namespace sr {

// Registers the core's own component types (none that files need yet; kept so every
// module offers the same entry point).
void RegisterCoreComponents(ComponentRegistry& r);

// ---- template definitions

namespace detail {
// Whether components of c's exact type are T's: one dynamic_cast per type and engine, then
// a table look-up (a failed dynamic_cast walks the whole class graph, comparing names).
template <class T>
struct TypeMatch {
  static inline SessionValue<std::vector<int8_t>> known{};
  static bool Is(const Component& c) {
    if constexpr (std::is_base_of_v<T, Component>) return true;
    const uint32_t id = c.typeId();
    if (id == UINT32_MAX) return dynamic_cast<const T*>(&c) != nullptr;
    std::vector<int8_t>& k = *known;
    if (id >= k.size()) k.resize(id + 1, -1);
    if (k[id] < 0) k[id] = dynamic_cast<const T*>(&c) != nullptr ? 1 : 0;
    return k[id] == 1;
  }
};
// c as a T, known to be one: a static cast where the language allows it (T a component
// type), a cross cast to an interface otherwise.
template <class T>
T* As(Component* c) {
  if constexpr (requires { static_cast<T*>(c); })
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);
}
using TypeTest = bool (*)(const Component&);
// Components of scene and kept objects whose type passes test, in the order a walk of the
// roots, depth first, meets them (only the first with `first`); found through the engine's
// index by type, so the cost follows the number of such components, not the scene's size.
void CollectComponents(TypeTest test, bool includeInactive, bool first,
                       std::vector<Component*>& out);
}  // namespace detail

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  ComponentType& t = Engine::Get().registry().TypeOf<T>();
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  static_cast<Component&>(ref).type_ = &t;
  AttachComponent(std::move(c));
  return ref;
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (detail::TypeMatch<T>::Is(*c)) return detail::As<T>(c.get());
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (auto& c : components_)
    if (detail::TypeMatch<T>::Is(*c)) out.push_back(detail::As<T>(c.get()));
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (auto& c : components_)
    if (detail::TypeMatch<T>::Is(*c)) {
      out.push_back(detail::As<T>(c.get()));
      if (first) return;
    }
  for (Transform* ch : transform_.children()) {
    ch->gameObject().CollectInChildren(out, includeInactive, first);
    if (first && !out.empty()) return;
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  CollectInChildren(out, includeInactive, false);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    const GameObject& o = t->gameObject();
    if (!includeInactive && !o.activeInHierarchy()) continue;
    if (T* p = o.GetComponent<T>()) return p;
  }
  return nullptr;
}

namespace detail {
// Calls fn on every scene and kept object, roots in order, each tree depth first.
void ForEachObject(bool includeInactive, const std::function<bool(GameObject&)>& fn);
}  // namespace detail

template <class T>
T* FindObjectOfType(bool includeInactive) {
  std::vector<Component*> found;
  detail::CollectComponents(&detail::TypeMatch<T>::Is, includeInactive, true, found);
  return found.empty() ? nullptr : detail::As<T>(found.front());
}

template <class T>
void FindObjectsOfType(std::vector<T*>& out, bool includeInactive) {
  std::vector<Component*> found;
  detail::CollectComponents(&detail::TypeMatch<T>::Is, includeInactive, false, found);
  out.reserve(out.size() + found.size());
  for (Component* c : found) out.push_back(detail::As<T>(c));
}

template <class T>
T* Instantiate(const T& c, const Vec3& position, const Quat& rotation, Transform* parent) {
  const GameObject& src = c.gameObject();
  size_t index = 0;
  while (index < src.componentCount() && &src.componentAt(index) != &c) ++index;
  GameObject* copy = Instantiate(src, position, rotation, parent);
  if (!copy || index >= copy->componentCount()) return nullptr;
  return dynamic_cast<T*>(&copy->componentAt(index));
}

}  // namespace sr

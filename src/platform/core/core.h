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
    if (auto* p = dynamic_cast<T*>(c.get())) return p;
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (auto& c : components_)
    if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (auto& c : components_)
    if (auto* p = dynamic_cast<T*>(c.get())) {
      out.push_back(p);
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
  T* found = nullptr;
  detail::ForEachObject(includeInactive, [&](GameObject& o) {
    found = o.GetComponent<T>();
    return found == nullptr;  // keep going
  });
  return found;
}

template <class T>
void FindObjectsOfType(std::vector<T*>& out, bool includeInactive) {
  detail::ForEachObject(includeInactive, [&](GameObject& o) {
    o.GetComponents(out);
    return true;
  });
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

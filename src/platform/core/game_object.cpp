/*
 * Keeps an object's active state in step with its parents, takes in new components and tears the
 * tree down. SetActive goes through RefreshActive, which compares the wanted state with
 * activeInHierarchy_ and has the engine make the switch. AttachComponent hands each new component
 * to the type index and then to the engine.
 */
#include "platform/core/game_object.h"

#include "platform/core/core.h"
#include "platform/core/engine_impl.h"

namespace sr {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
  // Children go first (the engine has already run their callbacks).
  auto children = transform_.children_;
  for (Transform* c : children) {
    // The loop runs on a copy of the list, and the child lets go of its parent before it is
    // deleted.
    c->parent_ = nullptr;
    delete &c->gameObject();
  }
  components_.clear();
}

GameObject* GameObject::parentObject() const {
  return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

std::string GameObject::Path() const {
  std::string p = name_;
  for (const Transform* t = transform_.parent(); t; t = t->parent())
    p = t->gameObject().name() + "/" + p;
  return p;
}

bool GameObject::ParentActive() const {
  if (const Transform* p = transform_.parent()) return p->gameObject().activeInHierarchy_;
  // A root has no parent to wait for, so only a template root counts as being under something
  // inactive.
  return home_ != ObjectHome::Template;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

void GameObject::RefreshActive() {
  if (dying_) return;
  bool should = activeSelf_ && ParentActive();
  if (should && !activeInHierarchy_)
    Engine::Get().Activate(*this);
  else if (!should && activeInHierarchy_)
    Engine::Get().Deactivate(*this);
}

void GameObject::SetHomeRecursive(ObjectHome h) {
  home_ = h;
  for (Transform* c : transform_.children()) c->gameObject().SetHomeRecursive(h);
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.owner_ = this;
  ref.phaseMask_ = ref.type_ ? ref.type_->phaseMask : 0;
  components_.push_back(std::move(c));
  ComponentIndex::Add(Engine::Get().impl(), ref);
  Engine::Get().OnAttached(ref);
  return ref;
}

}  // namespace sr

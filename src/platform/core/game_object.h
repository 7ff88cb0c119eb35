// GameObject: name, tag, layer, active flag, transform and components.
// Include "platform/core/core.h", not this file.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace sr {

class Component;
class Engine;

// Where an object belongs. Roots of the active scene carry the scene's load number;
// kept objects survive scene loads; template objects are never active.
enum class ObjectHome : uint8_t { Scene, Kept, Template };

class GameObject final : public EngineObject {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  // Activation is immediate: enable/disable callbacks run inside SetActive.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parentObject() const;
  ObjectHome home() const { return home_; }
  bool isTemplate() const { return home_ == ObjectHome::Template; }
  // Destroy() was called; the object goes at the end of the frame.
  bool isDestroying() const { return destroying_; }
  // Slash path of names from the root ("Phase_1/Trigger").
  std::string Path() const;

  // Adds a component. On an active object it is awoken and enabled before this returns;
  // on an inactive one that waits for its first activation.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);

  // Look-ups. T may be any class in a component's hierarchy. "InChildren" searches this
  // object first, then its descendants depth first in child order; "InParent" this object
  // and then its ancestors. Objects not active in the hierarchy (the one asked included)
  // are skipped unless includeInactive is set.
  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  bool TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
  }

  size_t componentCount() const { return components_.size(); }
  Component& componentAt(size_t i) const { return *components_[i]; }

 private:
  friend class Engine;
  friend class SceneBuilder;
  friend class Transform;
  friend struct ComponentIndex;
  explicit GameObject(std::string name);
  Component& AttachComponent(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const;
  bool ParentActive() const;
  void RefreshActive();  // after a change of parent or home
  void SetHomeRecursive(ObjectHome h);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool dying_ = false;      // being torn down now: never active again
  bool awakeDone_ = false;  // components created on first activation
  ObjectHome home_ = ObjectHome::Scene;
  uint32_t rootIndex_ = UINT32_MAX;  // a hint: its place in the engine's roots when one
  Transform transform_{this};
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace sr

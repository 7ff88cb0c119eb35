// Component: behaviour attached to a GameObject, with a fixed lifecycle.
// Include "platform/core/core.h", not this file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace sr {

// Defined by the physics module.
struct Collision;
class Collider;
struct ComponentType;

// Lifecycle, in the order the engine calls it:
//   Awake        once, when the object is first active in the hierarchy (also for a
//                disabled component); at once for a component added to an active object.
//   OnEnable     right after Awake when enabled, and on every later activation of the
//                object (a parent's included) or SetEnabled(true).
//   Start        once, before the first FixedUpdate/Update the component takes part in.
//   FixedUpdate  each fixed step (1/120 s of game time), before the physics step.
//   collision and trigger callbacks: after each physics step, delivered by physics.
//   Update, LateUpdate, AfterAllUpdates: once per frame in that order (sequences run
//                after Update, tweens after the sequences).
//   OnDisable    on SetEnabled(false), deactivation of the object or a parent, and
//                before OnDestroy.
//   OnDestroy    at the end of the frame the object or component was destroyed in (only
//                for components that were awoken).
// Within one activation change objects are visited parent first, then children in
// order, and each object's components in the order they were added.
//
// Override the phase methods as public members: the engine detects at AddComponent time
// which of FixedUpdate/Update/LateUpdate/AfterAllUpdates a type overrides and calls only
// those, so an empty phase costs nothing per frame.
class Component : public EngineObject {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  const std::string& name() const { return owner_->name(); }
  bool CompareTag(std::string_view t) const { return owner_->CompareTag(t); }
  const ComponentType& type() const { return *type_; }
  // Dense number of the exact type in this engine (look-ups by type use it); UINT32_MAX
  // before the component joins an object.
  uint32_t typeId() const { return typeId_; }
  // Whether the type overrides what the bit names (a PhaseBit of registry.h).
  bool Handles(uint32_t bit) const { return (phaseMask_ & bit) != 0; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void AfterAllUpdates() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  // Runs seq at once up to its first wait and keeps it running on this component.
  // On an object that is not active in the hierarchy nothing runs (a warning is logged)
  // and the handle is empty.
  SequenceHandle StartSequence(Sequence seq);
  void StopSequence(SequenceHandle& h) {
    h.Stop();
    h = {};
  }
  void StopAllSequences();
  // Head of this component's list of sequences; for the engine's scheduler.
  uint32_t& sequenceListHead() { return firstSequence_; }

  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    return owner_->GetComponentInParent<T>(includeInactive);
  }

 private:
  friend class Engine;
  friend class SceneBuilder;
  friend class GameObject;
  friend struct ComponentIndex;
  GameObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable ran and OnDisable has not
  bool startQueued_ = false;
  bool destroying_ = false;
  bool dying_ = false;  // being torn down now: never enabled again
  uint32_t phaseMask_ = 0;
  uint32_t phaseSlot_[4] = {UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX};
  uint32_t firstSequence_ = UINT32_MAX;
  uint32_t typeId_ = UINT32_MAX;
  uint32_t typeSlot_ = UINT32_MAX;  // place in the engine's list of its type
};

}  // namespace sr

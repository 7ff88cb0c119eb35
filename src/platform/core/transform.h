// Position, rotation and scale of a GameObject, and its place in the hierarchy.
// Include "platform/core/core.h", not this file.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace sr {

class GameObject;

// Every GameObject has exactly one Transform (GameObject::transform()). The parent and
// the ordered children live here. World values are computed from the parent chain and
// cached until something above changes.
class Transform {
 public:
  GameObject& gameObject() const { return *owner_; }

  // Local values (relative to the parent).
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& r);
  void SetLocalScale(const Vec3& s);
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Quat::Euler(e)); }
  void SetLocalPositionAndRotation(const Vec3& p, const Quat& r);

  // World values.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;  // world scale, ignoring skew
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& r);
  void SetEulerAngles(const Vec3& e) { SetRotation(Quat::Euler(e)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& r);

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }

  // Moves in world space (or local space when self is true).
  void Translate(const Vec3& d, bool self = false);
  // Rotates by Euler degrees around local axes (or world axes when world is true).
  void Rotate(const Vec3& eulerDegrees, bool world = false);
  void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3::Up());

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vec3 TransformPoint(const Vec3& local) const { return localToWorldMatrix().MultiplyPoint(local); }
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return rotation().Inverse() * world; }
  Vec3 TransformVector(const Vec3& local) const {
    return localToWorldMatrix().MultiplyVector(local);
  }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform* root();
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<Transform*>& children() const { return children_; }
  // Child by name, or a path of names "A/B/C" below this transform; nullptr when absent.
  Transform* Find(std::string_view path) const;
  // Keeps the world pose unless worldPositionStays is false. A null parent makes a root
  // (in the scene of the object). Refuses to make an object its own ancestor.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  bool IsChildOf(const Transform& other) const;  // true for itself too
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }

  // Change marker: bumped on every write that moves this transform's world pose,
  // including writes to any ancestor and re-parenting. Physics compares it with the
  // value it saw after its own write-back to tell a teleport from its own motion.
  uint32_t changeCount() const { return changeCount_; }
  // Physics write-back: sets the world pose without bumping this transform's change
  // counter (children, which move with it, are still bumped).
  void SetWorldPoseSilently(const Vec3& p, const Quat& r);

 private:
  friend class GameObject;
  friend class Engine;
  explicit Transform(GameObject* owner) : owner_(owner) {}
  void Changed(bool bumpSelf);
  void UpdateWorld() const;
  void DetachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  uint32_t changeCount_ = 0;
  mutable bool worldDirty_ = true;
  mutable Vec3 worldPosition_;
  mutable Quat worldRotation_;
  mutable Mat4 localToWorld_;
};

}  // namespace sr

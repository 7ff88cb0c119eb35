/*
 * Maintains a tree of transforms in which the local position, rotation and scale are authoritative
 * and the world values are a cache. Setters convert world input through the parent, store local
 * values and call Changed, which marks the node and its descendants dirty. Getters that need the
 * cache go through UpdateWorld, which refreshes dirty ancestors first. A node without a parent
 * belongs to the engine's root list unless it is a template, so re-parenting moves it between that
 * list and a parent's children.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/core.h"
#include "platform/log/log.h"

namespace sr {

void Transform::Changed(bool bumpSelf) {
  if (bumpSelf) ++changeCount_;
  worldDirty_ = true;
  // Descends even into children that are already dirty, because their change counts must rise with
  // each change above them.
  for (Transform* c : children_) c->Changed(true);
}

void Transform::UpdateWorld() const {
  if (!worldDirty_) return;
  Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    parent_->UpdateWorld();
    localToWorld_ = parent_->localToWorld_ * local;
    worldPosition_ = parent_->localToWorld_.MultiplyPoint(localPosition_);
    // Composed from quaternions and not extracted from the matrix, which also contains scale.
    // Normalizing keeps rounding errors from building up along the chain.
    worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
  } else {
    localToWorld_ = local;
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
  }
  worldDirty_ = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  Changed(true);
}
void Transform::SetLocalRotation(const Quat& r) {
  localRotation_ = r.Normalized();
  Changed(true);
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  Changed(true);
}
void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& r) {
  localPosition_ = p;
  localRotation_ = r.Normalized();
  Changed(true);
}

Vec3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}
Quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}
Vec3 Transform::lossyScale() const {
  // A product per axis that ignores rotation, so it is inexact when a rotated child sits under a
  // non-uniformly scaled parent.
  return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}
const Mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return localToWorld_;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  UpdateWorld();
  return localToWorld_.Inverse().MultiplyPoint(world);
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Changed(true);
}
void Transform::SetRotation(const Quat& r) {
  // World rotation is parent * local, so local is the parent's inverse times r: under a parent
  // turned 90 degrees about an axis, a target of 120 about it is stored as 30.
  localRotation_ = (parent_ ? parent_->rotation().Inverse() * r : r).Normalized();
  Changed(true);
}
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& r) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = (parent_ ? parent_->rotation().Inverse() * r : r).Normalized();
  Changed(true);
}
void Transform::SetWorldPoseSilently(const Vec3& p, const Quat& r) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = (parent_ ? parent_->rotation().Inverse() * r : r).Normalized();
  // The node's own change count stays as it was, but its caches are still marked dirty and its
  // descendants' counts rise.
  Changed(false);
}

void Transform::Translate(const Vec3& d, bool self) {
  SetPosition(position() + (self ? rotation() * d : d));
}
void Transform::Rotate(const Vec3& e, bool world) {
  Quat q = Quat::Euler(e);
  // Multiplying on the left turns about the world axes, on the right about the object's own axes.
  if (world)
    SetRotation(q * rotation());
  else
    SetLocalRotation(localRotation_ * q);
}
void Transform::LookAt(const Vec3& p, const Vec3& up) {
  Vec3 d = p - position();
  // A target almost at this position gives no usable direction, so the rotation is kept.
  if (d.SqrLength() < kEpsilon * kEpsilon) return;
  SetRotation(Quat::LookRotation(d, up));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// Walks one name per level and takes the first child that matches, without backtracking to a later
// sibling of the same name. An empty path returns this transform, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself, which is how SetParent also refuses to make it its own
// parent.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

size_t Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>{};
  if (!parent_) {
    const auto& roots = Engine::Get().roots();
    auto it = std::find(roots.begin(), roots.end(), owner_);
    return it == roots.end() ? 0 : static_cast<size_t>(it - roots.begin());
  }
  auto it = std::find(list.begin(), list.end(), this);
  return static_cast<size_t>(it - list.begin());
}

void Transform::SetSiblingIndex(size_t index) {
  if (!parent_) return;  // roots keep creation order
  auto& list = parent_->children_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The index applies after removal: moving A to 2 in A B C D gives B C A D. Larger values are
  // clamped to the end, which SetAsLastSibling relies on.
  index = std::min(index, list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->children_.size());
}

void Transform::DetachFromParent() {
  if (parent_) {
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    parent_ = nullptr;
  } else {
    Engine::Get().RemoveRoot(*owner_);
  }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(*this)) {
    LogError("SetParent: '{}' cannot become a child of its own descendant '{}'", owner_->Path(),
             newParent->gameObject().Path());
    return;
  }
  // The world values must be read before detaching, since they are computed through the old
  // parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  ObjectHome oldHome = owner_->home();
  DetachFromParent();
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
    owner_->SetHomeRecursive(newParent->gameObject().home());
  } else {
    owner_->SetHomeRecursive(oldHome);
    // Templates stay out of the root list even without a parent.
    if (oldHome != ObjectHome::Template) Engine::Get().AddRoot(*owner_);
  }
  if (worldPositionStays) {
    worldDirty_ = true;
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    localRotation_ = (parent_ ? parent_->rotation().Inverse() * wr : wr).Normalized();
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
    // A world scale of 6 under a parent of 2 becomes a local 3. For a parent axis near 0 the world
    // value is stored undivided, to avoid infinite scales.
    auto div = [](float a, float b) { return std::fabs(b) > kEpsilon ? a / b : a; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  // Needed even when the local values were kept, because the new parent changes the world pose.
  Changed(true);
  owner_->RefreshActive();
}

}  // namespace sr

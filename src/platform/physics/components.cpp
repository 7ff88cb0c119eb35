// Rigidbody and collider components over the Bullet-side world.
#include <cmath>

#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"

namespace sr {

namespace {

// Connects scene transforms to the physics world. Rigidbody and Collider create their world-side
// objects when enabled and hold plain pointers to them. Setters store their value in the component
// and pass it on or mark the shape dirty. Sync compares change counters to carry transform writes
// into physics, and ReadBack carries simulated poses the other way without looking like such a
// write. A collider belongs to the nearest enabled Rigidbody at or above it, and the concrete
// collider classes supply their geometry through Describe.
phys::Pose WorldPose(const Transform& t) {
  return {t.position(), t.rotation()};
}

// Pose of t in the frame of its ancestor `body` (scaled by the body's scale, since bodies
// carry none), from local values only so that it does not drift as the body moves.
phys::Pose RelativePose(const Transform& t, const Transform& body) {
  // A collider on the body's own object sits at the identity.
  if (&t == &body) return {};
  phys::Pose p{t.localPosition(), t.localRotation()};
  // Each parent's scale, rotation and offset are applied in turn, stopping below the body. A local
  // position (1,0,0) under a parent at (0,3,0) with scale 2 becomes (2,3,0); a body scale of
  // (1,2,1) then makes it (2,6,0).
  for (const Transform* up = t.parent(); up && up != &body; up = up->parent()) {
    p.position =
        up->localPosition() + up->localRotation() * Vec3::Scale(up->localScale(), p.position);
    p.rotation = up->localRotation() * p.rotation;
  }
  p.position = Vec3::Scale(body.lossyScale(), p.position);
  return p;
}

bool SamePose(const phys::Pose& a, const phys::Pose& b) {
  return (a.position - b.position).SqrLength() < 1e-12f &&
         std::fabs(Quat::Dot(a.rotation, b.rotation)) > 1 - 1e-9f;
}

}  // namespace

// ---------------------------------------------------------------- Rigidbody

Rigidbody::Rigidbody() = default;

// OnDisable clears impl_, so this acts only when the component goes away without having been
// disabled.
Rigidbody::~Rigidbody() {
  if (impl_ && system_) system_->world().DestroyBody(impl_);
}

// The world body is made anew on each enable from the stored fields, which is why the setters keep
// their values even without one.
void Rigidbody::OnEnable() {
  system_ = &PhysicsSystem::Of(Engine::Get());
  phys::BodySettings s;
  s.mass = mass_;
  s.drag = drag_;
  s.angularDrag = angularDrag_;
  s.isKinematic = isKinematic_;
  s.useGravity = useGravity_;
  s.interpolation = interpolation_;
  s.detection = detection_;
  s.constraints = constraints();
  impl_ = system_->world().CreateBody(WorldPose(transform()), s);
  impl_->user = this;
  // The body was just created at this pose, so the next Sync must not take it for a fresh write.
  seenChange_ = transform().changeCount();
  system_->bodies_.push_back(this);
  // Colliders here and below may now belong to this body.
  std::vector<Collider*> cols;
  // impl_ has to be set by now, since FindBody passes over bodies without one. Colliders not yet
  // enabled have no impl_ and will look for their body in their own OnEnable.
  gameObject().GetComponentsInChildren(cols);
  for (Collider* c : cols)
    if (c->impl_) c->Attach();
}

void Rigidbody::OnDisable() {
  if (!impl_) return;
  std::erase(system_->bodies_, this);
  // Copied first, because the body's own list is gone after DestroyBody.
  std::vector<Collider*> attached;
  for (phys::ColliderImpl* c : impl_->colliders())
    if (c->user) attached.push_back(static_cast<Collider*>(c->user));
  system_->world().DestroyBody(impl_);
  // Cleared before the Attach calls, so that FindBody skips this component and each collider finds
  // a body further up or becomes static.
  impl_ = nullptr;
  for (Collider* c : attached) c->Attach();
}

// Applies transform writes made since the last look. A kinematic body moved by 0.5 takes the
// MovePosition path, one moved by 3 is teleported, and a non-kinematic body is teleported at any
// distance.
void Rigidbody::Sync() {
  Transform& t = transform();
  if (!impl_ || t.changeCount() == seenChange_) return;
  seenChange_ = t.changeCount();
  phys::Pose p{t.position(), t.rotation()};
  // A kinematic body moved by its transform moves as by MovePosition, so the next step
  // sees its speed and it pushes what is in the way; a long jump is a teleport.
  if (isKinematic_ && Vec3::Distance(p.position, impl_->pose().position) < 1.0f) {
    impl_->MovePosition(p.position);
    impl_->MoveRotation(p.rotation);
  } else {
    impl_->Teleport(p);
  }
}

// Needs a live impl_. A body whose pose did not change in the step leaves its transform alone.
void Rigidbody::ReadBack() {
  if (impl_->currentPose() == impl_->previousPose()) return;
  const phys::Pose& p = impl_->currentPose();
  transform().SetWorldPoseSilently(p.position, p.rotation);
  // Without this, Sync could mistake the simulation's own result for a user's write and feed it
  // back to the body.
  seenChange_ = transform().changeCount();
}

uint32_t Rigidbody::constraints() const {
  uint32_t c = 0;
  if (freezePositionX_) c |= kFreezePositionX;
  if (freezePositionY_) c |= kFreezePositionY;
  if (freezePositionZ_) c |= kFreezePositionZ;
  if (freezeRotationX_) c |= kFreezeRotationX;
  if (freezeRotationY_) c |= kFreezeRotationY;
  if (freezeRotationZ_) c |= kFreezeRotationZ;
  return c;
}

// The six flags are what lasts through a disable; OnEnable packs them again through constraints().
void Rigidbody::SetConstraints(uint32_t c) {
  freezePositionX_ = c & kFreezePositionX;
  freezePositionY_ = c & kFreezePositionY;
  freezePositionZ_ = c & kFreezePositionZ;
  freezeRotationX_ = c & kFreezeRotationX;
  freezeRotationY_ = c & kFreezeRotationY;
  freezeRotationZ_ = c & kFreezeRotationZ;
  if (impl_) impl_->SetConstraints(c);
}

void Rigidbody::SetMass(float m) {
  // Written as a negated test so that NaN is refused along with zero and negative values.
  if (!(m > 0)) {
    LogWarning("physics: mass {} of '{}' is not positive; kept {}", m, gameObject().Path(), mass_);
    return;
  }
  mass_ = m;
  if (impl_) impl_->SetMass(m);
}
void Rigidbody::SetDrag(float d) {
  // Negative values become 0, and so does NaN, because the comparison inside std::max is then
  // false.
  drag_ = std::max(0.0f, d);
  if (impl_) impl_->SetDrag(drag_);
}
void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::max(0.0f, d);
  if (impl_) impl_->SetAngularDrag(angularDrag_);
}
void Rigidbody::SetKinematic(bool k) {
  isKinematic_ = k;
  if (impl_) impl_->SetKinematic(k);
}
void Rigidbody::SetUseGravity(bool g) {
  useGravity_ = g;
  if (impl_) impl_->SetUseGravity(g);
}
void Rigidbody::SetInterpolation(RigidbodyInterpolation i) {
  interpolation_ = i;
  if (impl_) impl_->SetInterpolation(i);
}
void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode m) {
  detection_ = m;
  if (impl_) impl_->SetDetection(m);
}

// Velocities live only in the world body: without one they read as zero, setting them has no
// effect, and they are not kept across a disable.
Vec3 Rigidbody::velocity() const {
  return impl_ ? impl_->velocity() : Vec3{};
}
void Rigidbody::SetVelocity(const Vec3& v) {
  if (impl_) impl_->SetVelocity(v);
}
Vec3 Rigidbody::angularVelocity() const {
  return impl_ ? impl_->angularVelocity() : Vec3{};
}
void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (impl_) impl_->SetAngularVelocity(w);
}
Vec3 Rigidbody::GetPointVelocity(const Vec3& p) const {
  return impl_ ? impl_->PointVelocity(p) : Vec3{};
}
// With a body this is the physics pose, so a transform write shows here only after a Sync.
Vec3 Rigidbody::position() const {
  return impl_ ? impl_->pose().position : transform().position();
}
Quat Rigidbody::rotation() const {
  return impl_ ? impl_->pose().rotation : transform().rotation();
}
void Rigidbody::MovePosition(const Vec3& p) {
  if (!impl_) return;
  Sync();  // a transform write before this call is applied first
  impl_->MovePosition(p);
}
void Rigidbody::MoveRotation(const Quat& q) {
  if (!impl_) return;
  // As in MovePosition: a pending transform write left for later would override this target.
  Sync();
  impl_->MoveRotation(q);
}
void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  if (impl_) impl_->AddForce(f, mode);
}
void Rigidbody::AddRelativeForce(const Vec3& f, ForceMode mode) {
  // Turns the force from body axes to world axes: for a body turned 180 degrees about y, (0,0,5)
  // becomes (0,0,-5).
  if (impl_) impl_->AddForce(rotation() * f, mode);
}
void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
  if (impl_) impl_->AddForceAtPosition(f, p, mode);
}
void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  if (impl_) impl_->AddTorque(t, mode);
}
void Rigidbody::AddRelativeTorque(const Vec3& t, ForceMode mode) {
  if (impl_) impl_->AddTorque(rotation() * t, mode);
}
void Rigidbody::AddExplosionForce(float force, const Vec3& center, float radius, float upwards,
                                  ForceMode mode) {
  if (impl_) impl_->AddExplosionForce(force, center, radius, upwards, mode);
}
bool Rigidbody::IsSleeping() const {
  return impl_ && impl_->IsSleeping();
}
void Rigidbody::Sleep() {
  if (impl_) impl_->Sleep();
}
void Rigidbody::WakeUp() {
  if (impl_) impl_->WakeUp();
}

// ---------------------------------------------------------------- Collider

Collider::Collider() = default;

Collider::~Collider() {
  if (impl_ && system_) system_->world().DestroyCollider(impl_);
}

// The search starts at the collider's own object. An inactive object is passed over but does not
// end the climb, and impl_ being set is what marks a Rigidbody as enabled.
Rigidbody* Collider::FindBody() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const GameObject& o = t->gameObject();
    if (!o.activeInHierarchy()) continue;
    Rigidbody* r = o.GetComponent<Rigidbody>();
    if (r && r->impl_) return r;
  }
  return nullptr;
}

// Requires impl_. Chooses the body anew and expresses the pose in the matching frame, relative to
// the body or in the world.
void Collider::Attach() {
  body_ = FindBody();
  phys::Pose pose = body_ ? RelativePose(transform(), body_->transform()) : WorldPose(transform());
  impl_->AttachTo(body_ ? body_->impl_ : nullptr);
  // Has to follow AttachTo directly, because the pose kept from before may have been measured in
  // another frame.
  impl_->SetObjectPose(pose);
  parentSeen_ = transform().parent();
  seenChange_ = transform().changeCount();
}

// Unlike a body, the world collider survives a disable: the first enable creates it and later ones
// switch it back on.
void Collider::OnEnable() {
  system_ = &PhysicsSystem::Of(Engine::Get());
  if (!impl_) {
    phys::ShapeDesc d;
    Describe(d);
    d.center = center_;
    scaleSeen_ = transform().lossyScale();
    // Created as a static collider at its world pose; Attach below then moves it onto a body if
    // there is one.
    impl_ = system_->world().CreateCollider(d, WorldPose(transform()), scaleSeen_,
                                            gameObject().layer(), isTrigger_, nullptr);
    impl_->user = this;
  } else {
    impl_->SetEnabled(true);
  }
  Attach();
  system_->colliders_.push_back(this);
}

// Leaving the system's list here and rejoining it in OnEnable keeps the collider listed once.
void Collider::OnDisable() {
  if (!impl_) return;
  impl_->SetEnabled(false);
  std::erase(system_->colliders_, this);
}

void Collider::OnDestroy() {
  if (impl_ && system_) system_->world().DestroyCollider(impl_);
  // Cleared so that the destructor does not destroy the same collider again.
  impl_ = nullptr;
}

// Only sets a flag, so changing radius, height and centre in a row costs one rebuild in the next
// Sync. While the collider is disabled the flag simply waits.
void Collider::ShapeChanged() {
  dirtyShape_ = true;
}

// Pulls in layer, parent, pose and scale, and rebuilds the shape last, so that a scale change
// found on the way is part of the same rebuild.
void Collider::Sync() {
  Transform& t = transform();
  if (gameObject().layer() != impl_->layer()) impl_->SetLayer(gameObject().layer());
  if (t.changeCount() != seenChange_) {
    seenChange_ = t.changeCount();
    // A new parent can mean another body, so the whole attachment is redone rather than just the
    // pose.
    if (t.parent() != parentSeen_) {
      Attach();
    } else if (!body_ || &body_->transform() != &t) {
      // Reached only if the collider is static or on a child of its body; on the body's own object
      // the relative pose is fixed.
      phys::Pose p = body_ ? RelativePose(t, body_->transform()) : WorldPose(t);
      if (!SamePose(p, impl_->objectPose())) impl_->SetObjectPose(p);
    }
    Vec3 s = t.lossyScale();
    // Scale is baked into the Bullet shape, so a change calls for a new shape and not just a new
    // pose.
    if (!(s == scaleSeen_)) {
      scaleSeen_ = s;
      dirtyShape_ = true;
    }
  }
  if (dirtyShape_) {
    dirtyShape_ = false;
    phys::ShapeDesc d;
    Describe(d);
    d.center = center_;
    impl_->SetShape(d, scaleSeen_);
  }
}

void Collider::SetTrigger(bool t) {
  isTrigger_ = t;
  if (impl_) impl_->SetTrigger(t);
}

void Collider::SetCenter(const Vec3& c) {
  center_ = c;
  ShapeChanged();
}

// Goes through the world-side link, whose user pointer Rigidbody::OnEnable sets; null for a static
// or never enabled collider.
Rigidbody* Collider::attachedRigidbody() const {
  return impl_ && impl_->body() ? static_cast<Rigidbody*>(impl_->body()->user) : nullptr;
}

// Lets queries see transform writes made since the last Sync. The body goes first, because the
// collider's live transform builds on the body's.
void Collider::SyncWithBody() const {
  auto* self = const_cast<Collider*>(this);
  if (body_) body_->Sync();
  if (self->enabled() && gameObject().activeInHierarchy()) self->Sync();
}

Bounds Collider::bounds() const {
  // Without a world collider the bounds are a point at the object's position.
  if (!impl_) return {transform().position(), {}};
  SyncWithBody();
  return impl_->WorldBounds();
}

Vec3 Collider::ClosestPoint(const Vec3& p) const {
  if (!impl_) return p;
  SyncWithBody();
  return impl_->ClosestPoint(p);
}

void BoxCollider::SetSize(const Vec3& s) {
  size_ = s;
  ShapeChanged();
}
void BoxCollider::Describe(phys::ShapeDesc& d) const {
  d.type = phys::ShapeType::Box;
  d.size = size_;
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void SphereCollider::Describe(phys::ShapeDesc& d) const {
  d.type = phys::ShapeType::Sphere;
  d.radius = radius_;
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int d) {
  direction_ = std::clamp(d, 0, 2);
  ShapeChanged();
}
void CapsuleCollider::Awake() {
  // A stored value can arrive without passing SetDirection's clamp. It falls back to y here, where
  // the setter would pick the nearest end: 5 becomes 1, not 2.
  if (direction_ < 0 || direction_ > 2) {
    LogError("physics: '{}' capsule direction {} is not 0, 1 or 2; using 1 (y)",
             gameObject().Path(), direction_);
    direction_ = 1;
  }
}
void CapsuleCollider::Describe(phys::ShapeDesc& d) const {
  d.type = phys::ShapeType::Capsule;
  d.radius = radius_;
  d.height = height_;
  d.direction = direction_;
}

void MeshCollider::Awake() {
  // An assigned mesh takes precedence over the built-in name.
  if (!mesh_ && !primitive_.empty()) {
    mesh_ = CollisionMesh::Primitive(primitive_);
    if (!mesh_)
      LogError("physics: '{}' names no built-in mesh '{}'", gameObject().Path(), primitive_);
  }
}
void MeshCollider::SetConvex(bool c) {
  convex_ = c;
  ShapeChanged();
}
void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> m) {
  mesh_ = std::move(m);
  // Dropping the cached copy makes the next Describe take the new mesh's data.
  data_.reset();
  ShapeChanged();
}
void MeshCollider::Describe(phys::ShapeDesc& d) const {
  d.type = phys::ShapeType::Mesh;
  d.convex = convex_;
  // Copied once per mesh and shared after that, so changes of scale or convexity do not copy the
  // vertices again. Without a mesh, d.mesh stays null and BuildShape falls back to a tiny box.
  if (!data_ && mesh_) {
    auto data = std::make_shared<phys::MeshData>();
    data->vertices = mesh_->vertices;
    data->indices = mesh_->indices;
    data_ = std::move(data);
  }
  d.mesh = data_;
}

std::shared_ptr<const CollisionMesh> CollisionMesh::Primitive(const std::string& name) {
  auto m = std::make_shared<CollisionMesh>();
  if (name == "Cube") {
    // The bits of i choose the signs of x, y and z: i=5 is binary 101 and gives (0.5,-0.5,0.5).
    for (int i = 0; i < 8; ++i)
      m->vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    // Two triangles for each of the six faces, 36 indices in all.
    m->indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                  2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  } else if (name == "Quad" || name == "Plane") {
    // Quad is 1 by 1 in the xy plane, Plane 10 by 10 in the xz plane; both are split along the
    // diagonal from corner 0 to corner 2.
    float h = name == "Quad" ? 0.5f : 5.0f;
    if (name == "Quad")
      m->vertices = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    else
      m->vertices = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    m->indices = {0, 1, 2, 0, 2, 3};
  } else {
    // An unknown name gives null, which MeshCollider::Awake reports with the object's path.
    return nullptr;
  }
  return m;
}

}  // namespace sr

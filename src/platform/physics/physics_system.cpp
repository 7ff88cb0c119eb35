// The physics system in the frame, the query functions and the component registrations.
#include "platform/log/log.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"

namespace sr {

// Drives the physics world from the engine's frame and carries its results back to the components.
// A fixed step pushes transforms into the world, refreshes joints, steps, reads the bodies back
// and then hands the step's pair events to the components that handle them. BeginFrame and the end
// of a fixed step write interpolated poses over the transforms of bodies that ask for it. The
// query functions sync transforms before they ask the same world, then turn its hits into hits on
// components. The last function ties the components' fields, enums and operations to the names the
// registry knows them by.
PhysicsSystem::PhysicsSystem() : world_(std::make_unique<phys::World>()) {}

PhysicsSystem::~PhysicsSystem() = default;

// The system is added on the first call that does not find one, so callers need no setup step
// before it.
PhysicsSystem& PhysicsSystem::Of(Engine& e) {
  if (PhysicsSystem* s = e.GetSystem<PhysicsSystem>()) return *s;
  return e.AddSystem<PhysicsSystem>();
}

// Walks every body and then every collider, on each fixed step and again before each cast or
// overlap, so many queries in a large scene pay for this many times.
void PhysicsSystem::SyncTransforms() {
  for (Rigidbody* b : bodies_) b->Sync();
  for (Collider* c : colliders_) c->Sync();
}

// Works out whether this frame's time will reach a fixed step, and poses the interpolated bodies
// to suit. With a step of 0.02 and 0.015 in the accumulator, a frame of 0.016 gives 0.031, so a
// step is due and the simulated pose is put back. With 0.002 in the accumulator it gives 0.018, no
// step is due, and the pose is taken at 0.9 of a step.
void PhysicsSystem::BeginFrame() {
  const Clock& k = Engine::Get().clock();
  double ahead = k.accumulator + k.deltaTime;
  // The small tolerance lets a sum that rounding left just short of a step count as a whole one.
  // FixedStep uses the same value, so the two must change together.
  bool steps = ahead + 1e-9 >= k.fixedDeltaTime;
  for (Rigidbody* b : bodies_) {
    if (b->interpolation_ == RigidbodyInterpolation::None) continue;
    // Game code moved it since our last write (a tween, a teleport): that pose wins.
    if (b->transform().changeCount() != b->seenChange_) {
      b->Sync();
      continue;
    }
    // Fixed updates see the simulated pose; frames without a step keep interpolating.
    phys::Pose p =
        steps ? b->impl_->currentPose()
              : b->impl_->InterpolatedPose(float(ahead / k.fixedDeltaTime), k.fixedDeltaTime);
    b->transform().SetWorldPoseSilently(p.position, p.rotation);
    // Read after the write, so the next comparison sees only changes made since and does not take
    // this pose for one set by game code.
    b->seenChange_ = b->transform().changeCount();
  }
}

// The order matters: transforms go in before the step so that it sees what game code moved, and
// bodies are read back before Deliver so that callbacks find the poses of the step that caused
// them. dt reaches only the world; interpolation works from the clock's fixedDeltaTime.
void PhysicsSystem::FixedStep(float dt) {
  SyncTransforms();
  // The size is read again on each pass and no iterator is held, so the loop stays valid if a
  // Refresh changes the length of joints_.
  for (size_t i = 0; i < joints_.size(); ++i) joints_[i]->Refresh();
  world_->Step(dt);
  for (Rigidbody* b : bodies_) b->ReadBack();
  Deliver();
  const Clock& k = Engine::Get().clock();
  // Less than a whole step is left, so no other step follows in this frame and the poses to show
  // can be written. Between two steps of one frame the simulated poses stay in place for the next
  // one. With 0.005 left of a 0.02 step, alpha is 0.25.
  if (k.accumulator + 1e-9 < k.fixedDeltaTime)
    WriteInterpolated(float(k.accumulator / k.fixedDeltaTime));
}

// alpha is the part of a step that has passed since the last one. Bodies set to None are skipped
// and keep the pose ReadBack left them with.
void PhysicsSystem::WriteInterpolated(float alpha) {
  float h = Engine::Get().clock().fixedDeltaTime;
  for (Rigidbody* b : bodies_) {
    if (b->interpolation_ == RigidbodyInterpolation::None) continue;
    phys::Pose p = b->impl_->InterpolatedPose(alpha, h);
    b->transform().SetWorldPoseSilently(p.position, p.rotation);
    b->seenChange_ = b->transform().changeCount();
  }
}

namespace {

// The components on the collider's object, then on its body's object when that differs,
// that override the callback named by bit. Most pairs touch objects none of whose
// components listen, so nothing is built for them.
template <class Fn>
void ForReceivers(Collider& c, uint32_t bit, Fn&& fn) {
  // The second slot stays null when there is no body or when it sits on the collider's own object;
  // otherwise a component there would be called twice for one event.
  GameObject* objects[2] = {&c.gameObject(), nullptr};
  if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != objects[0])
    objects[1] = &rb->gameObject();
  for (GameObject* o : objects) {
    // Tested when the object's turn comes, so a callback on the collider's object that deactivates
    // the body's object also stops the calls there.
    if (!o || !o->activeInHierarchy()) continue;
    // fn may run game callbacks, so the count is read again on each pass instead of being kept
    // from the start.
    for (size_t i = 0; i < o->componentCount(); ++i) {
      Component& comp = o->componentAt(i);
      if (comp.Handles(bit)) fn(comp);
    }
  }
}

// Runs the same walk as the delivery itself, so both agree on who listens. It does not stop at the
// first match.
bool AnyReceiver(Collider& c, uint32_t bit) {
  bool any = false;
  ForReceivers(c, bit, [&](Component&) { any = true; });
  return any;
}

// Exit leaves the switch for the final return, which gives every path a value. A new event kind
// would need its own case here, or it would be sent to the exit handlers.
uint32_t TriggerBit(phys::PairEvent e) {
  switch (e) {
    case phys::PairEvent::Enter:
      return kHandlesTriggerEnter;
    case phys::PairEvent::Stay:
      return kHandlesTriggerStay;
    case phys::PairEvent::Exit:
      break;
  }
  return kHandlesTriggerExit;
}

uint32_t CollisionBit(phys::PairEvent e) {
  switch (e) {
    case phys::PairEvent::Enter:
      return kHandlesCollisionEnter;
    case phys::PairEvent::Stay:
      return kHandlesCollisionStay;
    case phys::PairEvent::Exit:
      break;
  }
  return kHandlesCollisionExit;
}

// Tells self's receivers about other; Deliver calls it once for each side. The bit picks who is
// called and the switch picks what is called, so the two mappings must agree.
void SendTrigger(Collider& self, Collider& other, phys::PairEvent e) {
  ForReceivers(self, TriggerBit(e), [&](Component& comp) {
    switch (e) {
      case phys::PairEvent::Enter:
        comp.OnTriggerEnter(other);
        break;
      case phys::PairEvent::Stay:
        comp.OnTriggerStay(other);
        break;
      case phys::PairEvent::Exit:
        comp.OnTriggerExit(other);
        break;
    }
  });
}

// Builds the collision as self sees it. The pair data is stored from a's side, so selfIsA decides
// which signs are turned, and both receivers get values relative to themselves.
void SendCollision(Collider& self, Collider& other, const phys::PairEventData& d, bool selfIsA) {
  const uint32_t bit = CollisionBit(d.event);
  // Leaves before the contacts are copied when nobody listens, at the price of a second walk over
  // the components when somebody does.
  if (!AnyReceiver(self, bit)) return;
  Collision c;
  c.collider = &other;
  c.rigidbody = other.attachedRigidbody();
  c.gameObject = &other.gameObject();
  c.transform = &other.transform();
  c.thisCollider = &self;
  // The pair's velocity is a's minus b's; the receiver gets the other's minus its own.
  c.relativeVelocity = selfIsA ? -d.relativeVelocity : d.relativeVelocity;
  // The contacts array must have room for pointCount entries, since the loop below fills that
  // many.
  c.contactCount = d.pointCount;
  for (int i = 0; i < d.pointCount; ++i) {
    ContactPoint& p = c.contacts[i];
    // Pair normals point from b towards a.
    p.normal = selfIsA ? d.points[i].normal : -d.points[i].normal;
    p.point = d.points[i].point;
    p.separation = d.points[i].separation;
    p.thisCollider = &self;
    p.otherCollider = &other;
    // Uses the normal already turned towards self, so the sum is the push self received. Two
    // points of impulse 2 with a pair normal of (0, 1, 0) add (0, 4, 0) for a and (0, -4, 0) for
    // b.
    c.impulse += p.normal * d.points[i].impulse;
  }
  ForReceivers(self, bit, [&](Component& comp) {
    switch (d.event) {
      case phys::PairEvent::Enter:
        comp.OnCollisionEnter(c);
        break;
      case phys::PairEvent::Stay:
        comp.OnCollisionStay(c);
        break;
      case phys::PairEvent::Exit:
        comp.OnCollisionExit(c);
        break;
    }
  });
}

}  // namespace

// Every event goes out twice, first to a's side and then to b's, with the roles swapped.
void PhysicsSystem::Deliver() {
  for (const phys::PairEventData& e : world_->events()) {
    auto* a = static_cast<Collider*>(e.a->user);
    auto* b = static_cast<Collider*>(e.b->user);
    // A collider with no component behind it drops the event for both sides, since each side needs
    // the other as its argument.
    if (!a || !b) continue;
    if (e.trigger) {
      SendTrigger(*a, *b, e.event);
      SendTrigger(*b, *a, e.event);
    } else {
      SendCollision(*a, *b, e, true);
      SendCollision(*b, *a, e, false);
    }
  }
}

// ---------------------------------------------------------------- queries

Rigidbody* RaycastHit::rigidbody() const {
  // The handle can yield null, and these three accessors then return null too. A null body can
  // also mean that the collider simply has none.
  Collider* c = collider.Get();
  return c ? c->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
  Collider* c = collider.Get();
  return c ? &c->transform() : nullptr;
}
GameObject* RaycastHit::gameObject() const {
  Collider* c = collider.Get();
  return c ? &c->gameObject() : nullptr;
}

namespace {

// Syncing first lets a query see objects moved earlier in the same frame, without waiting for a
// fixed step. Gravity and layer settings do not depend on poses and go to the world directly.
phys::World& QueryWorld() {
  PhysicsSystem& s = PhysicsSystem::Current();
  s.SyncTransforms();
  return s.world();
}

RaycastHit ToHit(const phys::Hit& h) {
  RaycastHit r;
  r.collider = static_cast<Collider*>(h.collider->user);
  r.point = h.point;
  r.normal = h.normal;
  r.distance = h.distance;
  return r;
}

// Buffer for the collecting forms; the NonAlloc forms write into the caller's.
constexpr int kMaxHits = 256;

}  // namespace

Vec3 Physics::gravity() {
  return PhysicsSystem::Current().world().gravity();
}
void Physics::SetGravity(const Vec3& g) {
  PhysicsSystem::Current().world().SetGravity(g);
}
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  // The world stores which layers collide while callers speak of which are ignored, so the flag is
  // inverted here and again in the getter.
  PhysicsSystem::Current().world().SetLayerCollision(a, b, !ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
  return !PhysicsSystem::Current().world().GetLayerCollision(a, b);
}
void Physics::SyncTransforms() {
  PhysicsSystem::Current().SyncTransforms();
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                      uint32_t mask, QueryTriggerInteraction q) {
  phys::Hit h;
  if (!QueryWorld().Raycast(origin, direction, maxDistance, mask, q, &h)) return false;
  // hit may be null when only the yes or no matters. On a miss it is left untouched.
  if (hit) *hit = ToHit(h);
  return true;
}

int Physics::RaycastNonAlloc(const Vec3& origin, const Vec3& direction, RaycastHit* results,
                             int capacity, float maxDistance, uint32_t mask,
                             QueryTriggerInteraction q) {
  // At most kMaxHits come back however large the caller's array is: a capacity of 1000 still
  // yields 256. The world returns hits nearest first, so the farthest are the ones cut, and it
  // treats a negative capacity as zero.
  phys::Hit hits[kMaxHits];
  int n = QueryWorld().RaycastAll(origin, direction, maxDistance, mask, q, hits,
                                  std::min(capacity, kMaxHits));
  for (int i = 0; i < n; ++i) results[i] = ToHit(hits[i]);
  return n;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction,
                                            float maxDistance, uint32_t mask,
                                            QueryTriggerInteraction q) {
  // Sized for the largest possible answer, then shrunk to the count found, so this form shares the
  // limit of kMaxHits.
  std::vector<RaycastHit> out(kMaxHits);
  out.resize(RaycastNonAlloc(origin, direction, out.data(), kMaxHits, maxDistance, mask, q));
  return out;
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                         float maxDistance, uint32_t mask, QueryTriggerInteraction q) {
  phys::Hit h;
  // A radius of zero or less makes the world cast a ray instead of a sphere.
  if (!QueryWorld().SphereCast(origin, radius, direction, maxDistance, mask, q, &h)) return false;
  if (hit) *hit = ToHit(h);
  return true;
}

int Physics::SphereCastNonAlloc(const Vec3& origin, float radius, const Vec3& direction,
                                RaycastHit* results, int capacity, float maxDistance, uint32_t mask,
                                QueryTriggerInteraction q) {
  phys::Hit hits[kMaxHits];
  int n = QueryWorld().SphereCastAll(origin, radius, direction, maxDistance, mask, q, hits,
                                     std::min(capacity, kMaxHits));
  for (int i = 0; i < n; ++i) results[i] = ToHit(hits[i]);
  return n;
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vec3& origin, float radius,
                                               const Vec3& direction, float maxDistance,
                                               uint32_t mask, QueryTriggerInteraction q) {
  std::vector<RaycastHit> out(kMaxHits);
  out.resize(
      SphereCastNonAlloc(origin, radius, direction, out.data(), kMaxHits, maxDistance, mask, q));
  return out;
}

int Physics::OverlapSphereNonAlloc(const Vec3& center, float radius, Collider** results,
                                   int capacity, uint32_t mask, QueryTriggerInteraction q) {
  phys::ColliderImpl* found[kMaxHits];
  // Overlaps all have distance 0, so the world orders them by collider id. When more are found
  // than fit, the lowest ids are kept, not the nearest colliders.
  int n = QueryWorld().OverlapSphere(center, radius, mask, q, found, std::min(capacity, kMaxHits));
  for (int i = 0; i < n; ++i) results[i] = static_cast<Collider*>(found[i]->user);
  return n;
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, uint32_t mask,
                                              QueryTriggerInteraction q) {
  std::vector<Collider*> out(kMaxHits);
  out.resize(OverlapSphereNonAlloc(center, radius, out.data(), kMaxHits, mask, q));
  return out;
}

// ---------------------------------------------------------------- registry

void RegisterPhysicsComponents(ComponentRegistry& r) {
  // The strings are the names the registry knows, and they need not match the members: "mesh" is
  // primitive_ and "collisionDetectionMode" is detection_. A member can be renamed freely, but a
  // changed string is a changed name for whoever looks it up.
  r.Register<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass_)
      .Field("drag", &Rigidbody::drag_)
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Enum("interpolation", &Rigidbody::interpolation_,
            {{"None", RigidbodyInterpolation::None},
             {"Interpolate", RigidbodyInterpolation::Interpolate},
             {"Extrapolate", RigidbodyInterpolation::Extrapolate}})
      .Enum("collisionDetectionMode", &Rigidbody::detection_,
            {{"Discrete", CollisionDetectionMode::Discrete},
             {"Continuous", CollisionDetectionMode::Continuous},
             {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
             {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}})
      .Field("freezePositionX", &Rigidbody::freezePositionX_)
      .Field("freezePositionY", &Rigidbody::freezePositionY_)
      .Field("freezePositionZ", &Rigidbody::freezePositionZ_)
      .Field("freezeRotationX", &Rigidbody::freezeRotationX_)
      .Field("freezeRotationY", &Rigidbody::freezeRotationY_)
      .Field("freezeRotationZ", &Rigidbody::freezeRotationZ_)
      .Operation("SetKinematic", &Rigidbody::SetKinematic)
      .Operation("SetUseGravity", &Rigidbody::SetUseGravity)
      .Operation("WakeUp", &Rigidbody::WakeUp)
      .Operation("Sleep", &Rigidbody::Sleep);
  r.Register<BoxCollider>("BoxCollider")
      .Field<Vec3>("center", &BoxCollider::center_)
      .Field<bool>("isTrigger", &BoxCollider::isTrigger_)
      .Field("size", &BoxCollider::size_);
  r.Register<SphereCollider>("SphereCollider")
      .Field<Vec3>("center", &SphereCollider::center_)
      .Field<bool>("isTrigger", &SphereCollider::isTrigger_)
      .Field("radius", &SphereCollider::radius_);
  r.Register<CapsuleCollider>("CapsuleCollider")
      .Field<Vec3>("center", &CapsuleCollider::center_)
      .Field<bool>("isTrigger", &CapsuleCollider::isTrigger_)
      .Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_);
  r.Register<MeshCollider>("MeshCollider")
      .Field<Vec3>("center", &MeshCollider::center_)
      .Field<bool>("isTrigger", &MeshCollider::isTrigger_)
      .Field("convex", &MeshCollider::convex_)
      .Field("mesh", &MeshCollider::primitive_);
  // One table for all six axes, so they accept the same words. Its backing array lives until this
  // function returns, which covers the Enum calls below.
  const std::initializer_list<std::pair<const char*, JointMotion>> motions = {
      {"Locked", JointMotion::Locked},
      {"Limited", JointMotion::Limited},
      {"Free", JointMotion::Free}};
  // The linear limit is spread over five fields, from the limit itself to the damper. The angular
  // limits have one field each, with x split into low and high.
  r.Register<ConfigurableJoint>("ConfigurableJoint")
      .Field("connectedBody", &ConfigurableJoint::connectedBody_)
      .Field("anchor", &ConfigurableJoint::anchor_)
      .Field("connectedAnchor", &ConfigurableJoint::connectedAnchor_)
      .Field("autoConfigureConnectedAnchor", &ConfigurableJoint::autoConfigure_)
      .Field("axis", &ConfigurableJoint::axis_)
      .Field("secondaryAxis", &ConfigurableJoint::secondaryAxis_)
      .Enum("xMotion", &ConfigurableJoint::xMotion_, motions)
      .Enum("yMotion", &ConfigurableJoint::yMotion_, motions)
      .Enum("zMotion", &ConfigurableJoint::zMotion_, motions)
      .Enum("angularXMotion", &ConfigurableJoint::angularXMotion_, motions)
      .Enum("angularYMotion", &ConfigurableJoint::angularYMotion_, motions)
      .Enum("angularZMotion", &ConfigurableJoint::angularZMotion_, motions)
      .Field("linearLimit", &ConfigurableJoint::limit_)
      .Field("linearLimitBounciness", &ConfigurableJoint::bounciness_)
      .Field("linearLimitContactDistance", &ConfigurableJoint::contactDistance_)
      .Field("linearLimitSpring", &ConfigurableJoint::spring_)
      .Field("linearLimitDamper", &ConfigurableJoint::damper_)
      .Field("lowAngularXLimit", &ConfigurableJoint::lowAngularX_)
      .Field("highAngularXLimit", &ConfigurableJoint::highAngularX_)
      .Field("angularYLimit", &ConfigurableJoint::angularY_)
      .Field("angularZLimit", &ConfigurableJoint::angularZ_);
}

}  // namespace sr

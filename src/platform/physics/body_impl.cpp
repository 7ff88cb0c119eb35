// Rigid bodies: a Bullet body over the compound of its solid colliders, with the settings
// game code changes at run time.
#include <algorithm>
#include <cmath>

#include "platform/physics/world.h"

namespace sr::phys {

namespace {
// Wraps one Bullet rigid body and keeps it in step with settings_, the record of what game code
// asked for. Most setters update settings_ and the Bullet body at once, whereas a shape or filter
// change sets shapeDirty_ and queues the body in the world's dirtyBodies_, leaving Rebuild to form
// the compound and re-add the body. Around a step, BeforeStep saves the velocity and AfterStep
// shifts the current pose into the previous one. InterpolatedPose then draws on those two poses,
// and moves by hand refresh the bounding boxes that queries use.
constexpr float kMinMass = 1e-7f;
constexpr float kStep = 1.0f / 120.0f;

// Bullet damps by (1 - d)^h per step; drag damps by 1 / (1 + drag × h).
float BulletDamping(float drag) {
  if (drag <= 0) return 0;
  // Solving (1 - d)^h = 1 / (1 + drag × h) for d gives this power. A drag of 1 at h = 1/120 gives
  // 1 - 0.369, so d is about 0.63.
  return std::clamp(1.0f - std::pow(1.0f + drag * kStep, -1.0f / kStep), 0.0f, 1.0f);
}
}  // namespace

BodyImpl::BodyImpl(World* w, uint64_t id, const Pose& p, const BodySettings& s)
    : world_(w), id_(id), settings_(s) {
  compound_ = std::make_unique<btCompoundShape>(true, 0);
  // Bullet reads a mass of 0 as immovable, so the mass is held above it. The compound is still
  // empty here; Rebuild supplies the real shape.
  btRigidBody::btRigidBodyConstructionInfo info(std::max(s.mass, kMinMass), nullptr,
                                                compound_.get());
  rb_ = std::make_unique<btRigidBody>(info);
  // Leads from a Bullet object, as found in a contact or query, back to this wrapper.
  rb_->setUserPointer(this);
  rb_->setUserIndex(1);
  rb_->setWorldTransform(ToBt(p));
  rb_->setInterpolationWorldTransform(rb_->getWorldTransform());
  // Gravity is set per body in ApplyMassProps. Without this flag, adding the body to the world
  // would overwrite it with the world's gravity.
  rb_->setFlags(rb_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb_->setSleepingThresholds(0.05f, 0.05f);
  rb_->setFriction(0.6f);
  rb_->setRollingFriction(0.0f);
  rb_->setRestitution(0.0f);
  prevPose_ = currPose_ = p;
  // Set directly because settings_ already holds the kinematic flag, so SetKinematic would see no
  // change and return.
  if (s.isKinematic) {
    rb_->setCollisionFlags(rb_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb_->setActivationState(DISABLE_DEACTIVATION);
  }
  SetDrag(s.drag);
  SetAngularDrag(s.angularDrag);
  ApplyMassProps();
  // The body joins the Bullet world in Rebuild, once its colliders can be gathered; until then
  // inWorld_ guards calls that need it there.
  shapeDirty_ = true;
  world_->dirtyBodies_.push_back(this);
}

BodyImpl::~BodyImpl() = default;

void BodyImpl::ApplyMassProps() {
  btVector3 inertia(0, 0, 0);
  float m = std::max(settings_.mass, kMinMass);
  if (settings_.isKinematic) {
    // Zero mass gives zero inverse mass, so contacts and forces cannot push a kinematic body.
    rb_->setMassProps(0, inertia);
  } else {
    int n = compound_->getNumChildShapes();
    const btTransform& ct = n == 1 ? compound_->getChildTransform(0) : btTransform::getIdentity();
    if (n == 0) {
      inertia = btVector3(m, m, m) * 0.1f;
    } else if (n == 1 && ct.getOrigin().length2() < 1e-10f &&
               ct.getBasis() == btMatrix3x3::getIdentity()) {
      // A lone shape at the origin can use its own inertia formula; the compound's version
      // approximates the whole as its bounding box.
      compound_->getChildShape(0)->calculateLocalInertia(m, inertia);
    } else {
      compound_->calculateLocalInertia(m, inertia);
    }
    rb_->setMassProps(m, inertia);
  }
  // The world-space inverse inertia is cached by Bullet and has to be derived again from the new
  // local values.
  rb_->updateInertiaTensor();
  rb_->setGravity(settings_.useGravity && !settings_.isKinematic ? ToBt(world_->gravity_)
                                                                 : btVector3(0, 0, 0));
  ApplyFactors();
}

void BodyImpl::ApplyFactors() {
  uint32_t c = settings_.constraints;
  // A factor of 0 cancels forces and impulses along that world axis, and 1 lets them through.
  rb_->setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1,
                                 c & kFreezePositionZ ? 0 : 1));
  rb_->setAngularFactor(btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1,
                                  c & kFreezeRotationZ ? 0 : 1));
}

void BodyImpl::Rebuild() {
  // A body can be queued more than once before a rebuild; the flag turns the repeats into no-ops.
  if (!shapeDirty_) return;
  shapeDirty_ = false;
  // Removed before its shape changes, so the pairs and bounding box made for the old shape go with
  // it.
  if (inWorld_) world_->bt().removeRigidBody(rb_.get());
  auto fresh = std::make_unique<btCompoundShape>(true, int(colliders_.size()));
  ColliderImpl* only = nullptr;
  for (ColliderImpl* c : colliders_) {
    if (!c->plugged_ || !c->inCompound()) continue;
    fresh->addChildShape(c->shapeTransform_, c->shape_.get());
    only = c;
  }
  // One collider at the body's origin collides as itself: no compound to walk through.
  bool single = fresh->getNumChildShapes() == 1 &&
                only->shapeTransform_.getOrigin().length2() < 1e-12f &&
                only->shapeTransform_.getBasis() == btMatrix3x3::getIdentity();
  // The new shape is set before compound_ is replaced below; the other order would free a compound
  // the body still points to.
  rb_->setCollisionShape(single ? only->shape_.get() : fresh.get());
  // Kept even when the single shape is used for collision, since ApplyMassProps and SetDetection
  // read child shapes from compound_.
  compound_ = std::move(fresh);
  ApplyMassProps();
  SetDetection(settings_.detection);
  world_->bt().addRigidBody(rb_.get());
  inWorld_ = true;
  // A sleeping body may have lost its support or now overlap something, so it has to be simulated
  // again.
  if (!settings_.isKinematic) rb_->activate(true);
  world_->aabbsDirty_ = true;
}

// Pair filtering is decided when a body is added, so this borrows the rebuild path to remove and
// re-add it.
void BodyImpl::Refilter() {
  shapeDirty_ = true;
  world_->dirtyBodies_.push_back(this);
}

// Goes through the setters so that their side effects on the Bullet body happen too.
void BodyImpl::SetSettings(const BodySettings& s) {
  SetMass(s.mass);
  SetDrag(s.drag);
  SetAngularDrag(s.angularDrag);
  SetUseGravity(s.useGravity);
  SetConstraints(s.constraints);
  SetDetection(s.detection);
  SetInterpolation(s.interpolation);
  SetKinematic(s.isKinematic);
}

void BodyImpl::SetMass(float m) {
  if (m == settings_.mass) return;
  settings_.mass = m;
  ApplyMassProps();
}

void BodyImpl::SetKinematic(bool k) {
  if (k == settings_.isKinematic) return;
  settings_.isKinematic = k;
  int flags = rb_->getCollisionFlags();
  if (k) {
    rb_->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb_->setLinearVelocity({0, 0, 0});
    rb_->setAngularVelocity({0, 0, 0});
    rb_->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb_->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Plain setActivationState cannot leave DISABLE_DEACTIVATION, so the state is forced.
    rb_->forceActivationState(ACTIVE_TAG);
    rb_->setDeactivationTime(0);
  }
  // Bullet derives a kinematic body's velocity from its interpolation transform; resetting it
  // avoids a false velocity from an older pose.
  rb_->setInterpolationWorldTransform(rb_->getWorldTransform());
  // Static and kinematic pairs are judged anew in the broadphase.
  Refilter();
  // The rebuild comes later, but mass and gravity must match the new mode right away.
  ApplyMassProps();
}

void BodyImpl::SetUseGravity(bool g) {
  if (g == settings_.useGravity) return;
  settings_.useGravity = g;
  ApplyMassProps();
  // A sleeping body would otherwise hang in place after gravity is turned on.
  WakeUp();
}

void BodyImpl::SetDrag(float d) {
  settings_.drag = std::max(0.0f, d);
  // Bullet sets both damping values together, so the stored angular drag is passed along
  // unchanged.
  rb_->setDamping(BulletDamping(settings_.drag), BulletDamping(settings_.angularDrag));
}

void BodyImpl::SetAngularDrag(float d) {
  settings_.angularDrag = std::max(0.0f, d);
  rb_->setDamping(BulletDamping(settings_.drag), BulletDamping(settings_.angularDrag));
}

void BodyImpl::SetConstraints(uint32_t c) {
  settings_.constraints = c;
  ApplyFactors();
  // Speeds along frozen axes stop at once.
  SetVelocity(velocity());
  SetAngularVelocity(angularVelocity());
}

void BodyImpl::SetDetection(CollisionDetectionMode m) {
  settings_.detection = m;
  // Zero thresholds switch continuous detection off. Rebuild calls this again, which gives an
  // empty body its values once it has shapes.
  if (m == CollisionDetectionMode::Discrete || compound_->getNumChildShapes() == 0) {
    rb_->setCcdMotionThreshold(0);
    rb_->setCcdSweptSphereRadius(0);
    return;
  }
  btVector3 mn, mx;
  compound_->getAabb(btTransform::getIdentity(), mn, mx);
  btVector3 half = (mx - mn) * 0.5f;
  // Half the thinnest side. For half extents (0.5, 1, 0.1), r = 0.1: sweeping starts at 0.05 of
  // movement per step, with a sphere of radius 0.08 that fits inside the shape.
  float r = float(std::min({half.x(), half.y(), half.z()}));
  rb_->setCcdMotionThreshold(r * 0.5f);
  rb_->setCcdSweptSphereRadius(r * 0.8f);
}

Pose BodyImpl::pose() const {
  return FromBt(rb_->getWorldTransform());
}

void BodyImpl::Teleport(const Pose& p) {
  btTransform t = ToBt(p);
  rb_->setWorldTransform(t);
  rb_->setInterpolationWorldTransform(t);
  // Equal poses keep InterpolatedPose from drawing a slide between the old and new places.
  prevPose_ = currPose_ = p;
  if (!settings_.isKinematic) rb_->activate(true);
  MovedByHand();
}

// Outside a step Bullet does not refresh bounding boxes, so queries would find the body at its old
// place. Colliders with a separate object must be moved along here as well.
void BodyImpl::MovedByHand() {
  if (inWorld_) world_->bt().updateSingleAabb(rb_.get());
  for (ColliderImpl* c : colliders_)
    if (c->object_) {
      c->object_->setWorldTransform(c->LiveTransform());
      world_->bt().updateSingleAabb(c->object_.get());
    }
}

// A kinematic body is placed at once (queries see it there), but its previous pose stays
// Bullet's reference, so the next step gives it the velocity of the move and it pushes.
void BodyImpl::MovePosition(const Vec3& p) {
  if (!settings_.isKinematic) {
    Teleport({p, pose().rotation});
    return;
  }
  rb_->getWorldTransform().setOrigin(ToBt(p));
  MovedByHand();
}

void BodyImpl::MoveRotation(const Quat& q) {
  if (!settings_.isKinematic) {
    Teleport({pose().position, q});
    return;
  }
  rb_->getWorldTransform().setRotation(ToBt(q.Normalized()));
  MovedByHand();
}

Vec3 BodyImpl::velocity() const {
  return FromBt(rb_->getLinearVelocity());
}

Vec3 BodyImpl::angularVelocity() const {
  return FromBt(rb_->getAngularVelocity());
}

void BodyImpl::SetVelocity(const Vec3& v) {
  if (settings_.isKinematic) return;
  // The linear factor zeroes frozen axes, which a directly set velocity would otherwise bypass.
  rb_->setLinearVelocity(ToBt(v) * rb_->getLinearFactor());
  // Setting zero does not wake a sleeping body.
  if (v.SqrLength() > 0) rb_->activate();
}

void BodyImpl::SetAngularVelocity(const Vec3& w) {
  if (settings_.isKinematic) return;
  rb_->setAngularVelocity(ToBt(w) * rb_->getAngularFactor());
  if (w.SqrLength() > 0) rb_->activate();
}

Vec3 BodyImpl::PointVelocity(const Vec3& worldPoint) const {
  btVector3 rel = ToBt(worldPoint) - rb_->getCenterOfMassPosition();
  return FromBt(rb_->getVelocityInLocalPoint(rel));
}

// Forces build up until the step, while impulses change velocity at once. Multiplying by m cancels
// Bullet's division by mass: with mass 2 and f = 10, Force accelerates by 5 and Acceleration by
// 10; Impulse adds a speed of 5 and VelocityChange 10.
void BodyImpl::AddForce(const Vec3& f, ForceMode mode) {
  if (settings_.isKinematic) return;
  float m = std::max(settings_.mass, kMinMass);
  btVector3 v = ToBt(f);
  switch (mode) {
    case ForceMode::Force:
      rb_->applyCentralForce(v);
      break;
    case ForceMode::Acceleration:
      rb_->applyCentralForce(v * m);
      break;
    case ForceMode::Impulse:
      rb_->applyCentralImpulse(v);
      break;
    case ForceMode::VelocityChange:
      rb_->applyCentralImpulse(v * m);
      break;
  }
  rb_->activate();
}

void BodyImpl::AddForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode) {
  if (settings_.isKinematic) return;
  float m = std::max(settings_.mass, kMinMass);
  btVector3 v = ToBt(f);
  // The offset from the centre of mass produces the torque. The mass-free modes cancel mass only,
  // so the spin still depends on inertia.
  btVector3 rel = ToBt(worldPoint) - rb_->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      rb_->applyForce(v, rel);
      break;
    case ForceMode::Acceleration:
      rb_->applyForce(v * m, rel);
      break;
    case ForceMode::Impulse:
      rb_->applyImpulse(v, rel);
      break;
    case ForceMode::VelocityChange:
      rb_->applyImpulse(v * m, rel);
      break;
  }
  rb_->activate();
}

void BodyImpl::AddTorque(const Vec3& t, ForceMode mode) {
  if (settings_.isKinematic) return;
  world_->Flush();  // the inertia of colliders added since the last step
  btVector3 v = ToBt(t);
  // World inertia tensor, for the modes that ignore it.
  auto inertia = [&] {
    btVector3 inv = rb_->getInvInertiaDiagLocal();
    // Bullet stores inverse inertia; an axis with inverse 0 cannot turn and stays 0 rather than
    // being divided by.
    btVector3 d(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                inv.z() > 0 ? 1 / inv.z() : 0);
    const btMatrix3x3& r = rb_->getWorldTransform().getBasis();
    // Carries the diagonal local inertia into world axes as R × D × Rᵀ. Multiplying a torque by it
    // cancels Bullet's inverse inertia, so v acts directly as angular acceleration or velocity
    // change.
    return r.scaled(d) * r.transpose();
  };
  switch (mode) {
    case ForceMode::Force:
      rb_->applyTorque(v);
      break;
    case ForceMode::Acceleration:
      rb_->applyTorque(inertia() * v);
      break;
    case ForceMode::Impulse:
      rb_->applyTorqueImpulse(v);
      break;
    case ForceMode::VelocityChange:
      rb_->applyTorqueImpulse(inertia() * v);
      break;
  }
  rb_->activate();
}

void BodyImpl::AddExplosionForce(float force, const Vec3& center, float radius, float upwards,
                                 ForceMode mode) {
  if (settings_.isKinematic) return;
  Vec3 pos = FromBt(rb_->getCenterOfMassPosition());
  float d = Vec3::Distance(pos, center);
  if (radius > 0 && d > radius) return;
  // Falls off linearly from the true centre: at distance 4 with radius 10 the factor is 0.6. A
  // radius of 0 or less means no limit and no falloff.
  float falloff = radius > 0 ? 1.0f - d / radius : 1.0f;
  // The upwards modifier lowers the apparent centre, so bodies are also lifted.
  Vec3 from = center - Vec3::Up() * upwards;
  Vec3 dir = (pos - from).Normalized();
  // A body exactly at the apparent centre has no direction to be pushed in, so it goes up.
  if (dir.SqrLength() == 0) dir = Vec3::Up();
  AddForce(dir * (force * falloff), mode);
}

bool BodyImpl::IsSleeping() const {
  return rb_->getActivationState() == ISLAND_SLEEPING;
}

void BodyImpl::Sleep() {
  if (settings_.isKinematic) return;
  // Velocities are cleared first, so the body does not resume its old motion when it wakes.
  rb_->setLinearVelocity({0, 0, 0});
  rb_->setAngularVelocity({0, 0, 0});
  rb_->setActivationState(ISLAND_SLEEPING);
}

void BodyImpl::WakeUp() {
  if (settings_.isKinematic) return;
  rb_->activate(true);
}

void BodyImpl::BeforeStep(float) {
  // Saved because solving contacts during the step overwrites the velocity.
  preStepVelocity_ = velocity();
}

void BodyImpl::AfterStep() {
  // The old pose has to be saved before pose() replaces it; InterpolatedPose blends between the
  // two.
  prevPose_ = currPose_;
  currPose_ = pose();
  for (ColliderImpl* c : colliders_)
    if (c->object_) {
      c->object_->setWorldTransform(c->LiveTransform());
      c->object_->setInterpolationWorldTransform(c->object_->getWorldTransform());
    }
}

Pose BodyImpl::InterpolatedPose(float alpha, float stepTime) const {
  switch (settings_.interpolation) {
    case RigidbodyInterpolation::None:
      return currPose_;
    case RigidbodyInterpolation::Interpolate:
      // Draws between the last two steps, so it lags the simulation by up to one step: alpha =
      // 0.25 is a quarter of the way from the previous pose.
      return {Vec3::Lerp(prevPose_.position, currPose_.position, alpha),
              Quat::Slerp(prevPose_.rotation, currPose_.rotation, alpha)};
    case RigidbodyInterpolation::Extrapolate: {
      // Time since the last step; the pose is carried on from there at the current velocities.
      float t = alpha * stepTime;
      Vec3 w = angularVelocity();
      float angle = w.Length() * t * kRad2Deg;
      // The length of w is the turning speed in radians per second and its direction the axis.
      // Without rotation there is no axis, so the identity is used.
      Quat dq = angle > 0 ? Quat::AngleAxis(angle, w) : Quat{};
      // dq stands on the left because the angular velocity is in world space.
      return {currPose_.position + velocity() * t, (dq * currPose_.rotation).Normalized()};
    }
  }
  return currPose_;
}

}  // namespace sr::phys

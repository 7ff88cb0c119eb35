// Configurable joint: linear limits by our own constraint rows, angular limits by Bullet's
// six-degree constraint, soft limits by springs applied before the step.
#include "platform/physics/joint.h"

#include <algorithm>
#include <cmath>

namespace sr::phys {

namespace {
// A limit found stretched corrects at no more than this speed, so that a joint made
// shorter than the current distance pulls in instead of snapping.
constexpr btScalar kMaxCorrection = 1.0f;
// Bounces slower than this are not worth it (and would jitter).
constexpr btScalar kMinBounceSpeed = 0.1f;

// All three axes Limited means a sphere round A's pivot instead of a box per axis. With limit 2,
// an offset of (1.5, 1.5, 0) is inside on each axis but 2.12 long, so the rope is taut.
bool AllLimited(const JointSettings& s) {
  return s.xMotion == JointMotion::Limited && s.yMotion == JointMotion::Limited &&
         s.zMotion == JointMotion::Limited;
}
// A positive spring hands Limited axes from Rows to ApplySprings, so one limit is never enforced
// by both. A damper without a spring leaves the limit hard.
bool Soft(const JointSettings& s) {
  return s.linearLimitSpring.spring > 0;
}
}  // namespace

// Only a reference to the joint is kept, so each step reads its current settings and pivots. The
// joint must outlive this constraint, which it owns.
LinearLimitConstraint::LinearLimitConstraint(btRigidBody& a, btRigidBody& b, const JointImpl& joint)
    : btTypedConstraint(D6_CONSTRAINT_TYPE, a, b), joint_(joint) {}

// Up to three rows: a direction, the error along it (positive: past the limit) and whether
// the row may only pull back (a limit) or holds both ways (a locked axis).
int LinearLimitConstraint::Rows(btVector3 rows[3], btScalar errors[3], bool oneSided[3]) const {
  const JointSettings& s = joint_.settings_;
  btVector3 pa = m_rbA.getWorldTransform() * joint_.PivotA();
  btVector3 pb = m_rbB.getWorldTransform() * joint_.PivotB();
  btVector3 delta = pb - pa;
  btScalar limit = std::max(0.0f, s.linearLimit.limit);
  // A contact distance brings the row in early: limit 2 and contact distance 0.5 give reach 1.5,
  // so at distance 1.8 there is a row with error -0.2.
  btScalar reach = limit - std::max(0.0f, s.linearLimit.contactDistance);
  int n = 0;
  if (AllLimited(s)) {
    if (Soft(s)) return 0;
    btScalar d = delta.length();
    // The second test avoids dividing by zero when the anchors coincide, as they may with a limit
    // of 0.
    if (d > reach && d > 1e-6f) {
      rows[n] = delta / d;
      errors[n] = d - limit;
      oneSided[n++] = true;
    }
    return n;
  }
  btMatrix3x3 axes = m_rbA.getWorldTransform().getBasis() * joint_.AxesA();
  const JointMotion motion[3] = {s.xMotion, s.yMotion, s.zMotion};
  for (int i = 0; i < 3; ++i) {
    btVector3 axis = axes.getColumn(i);
    btScalar e = delta.dot(axis);
    if (motion[i] == JointMotion::Locked) {
      rows[n] = axis;
      errors[n] = e;
      oneSided[n++] = false;
    } else if (motion[i] == JointMotion::Limited && !Soft(s) && std::fabs(e) > reach) {
      // The axis is flipped to point outwards, so one one-sided row serves both ends of the range:
      // e = -2.3 with limit 2 gives -axis and error 0.3.
      rows[n] = e >= 0 ? axis : -axis;
      errors[n] = std::fabs(e) - limit;
      oneSided[n++] = true;
    }
  }
  return n;
}

void LinearLimitConstraint::getInfo1(btConstraintInfo1* info) {
  btVector3 rows[3];
  btScalar errors[3];
  bool oneSided[3];
  info->m_numConstraintRows = Rows(rows, errors, oneSided);
  info->nub = 6 - info->m_numConstraintRows;
}

void LinearLimitConstraint::getInfo2(btConstraintInfo2* info) {
  btVector3 rows[3];
  btScalar errors[3];
  bool oneSided[3];
  // Bullet reserves as many rows as getInfo1 reported, so this must find the same number. It does
  // while poses and settings stay unchanged between the two calls.
  int n = Rows(rows, errors, oneSided);
  const JointSettings& s = joint_.settings_;
  btVector3 pa = m_rbA.getWorldTransform() * joint_.PivotA();
  btVector3 pb = m_rbB.getWorldTransform() * joint_.PivotB();
  // Lever arms run from the centre of mass, because the angular half of each row is arm × dir.
  btVector3 ra = pa - m_rbA.getCenterOfMassPosition();
  btVector3 rb = pb - m_rbB.getCenterOfMassPosition();
  btVector3 relVel = m_rbB.getVelocityInLocalPoint(rb) - m_rbA.getVelocityInLocalPoint(ra);
  for (int r = 0; r < n; ++r) {
    const btVector3& dir = rows[r];
    btVector3 ca = ra.cross(dir), cb = rb.cross(dir);
    int o = r * info->rowskip;
    for (int k = 0; k < 3; ++k) {
      info->m_J1linearAxis[o + k] = dir[k];
      info->m_J1angularAxis[o + k] = ca[k];
      if (info->m_J2linearAxis) info->m_J2linearAxis[o + k] = -dir[k];
      info->m_J2angularAxis[o + k] = -cb[k];
    }
    // J·v is how fast the anchors close along dir; the target closes the error.
    btScalar e = errors[r];
    btScalar target;
    if (!oneSided[r]) {
      // Bullet's fps is one over the step. At 60 with erp 0.2, an error of 0.05 asks for 0.6
      // units/s, while 0.5 would ask for 6 and is held to 1.
      target = std::clamp(info->fps * info->erp * e, -kMaxCorrection, kMaxCorrection);
    } else if (e > 0) {
      target = std::min(info->fps * info->erp * e, kMaxCorrection);
    } else {
      // A negative target permits opening, up to the speed that just reaches the limit. A gap of
      // 0.02 at 60 steps per second allows 1.2 units/s, so neither erp nor the cap applies here.
      target = info->fps * e;  // inside the limit: may still come up to it this step
    }
    // A bounce waits until the limit is reached. Opening at 3 units/s with bounciness 0.5 gives a
    // target of 1.5, which may exceed the correction cap; the larger of the two wins and they are
    // not added.
    if (oneSided[r] && s.linearLimit.bounciness > 0 && e >= 0) {
      btScalar opening = relVel.dot(dir);
      if (opening > kMinBounceSpeed) target = std::max(target, s.linearLimit.bounciness * opening);
    }
    info->m_constraintError[o] = target;
    // These bound the row's impulse: with a lower bound of 0 it can pull the anchors together but
    // not push them apart, while a locked axis needs both signs.
    if (oneSided[r]) {
      info->m_lowerLimit[o] = 0;
      info->m_upperLimit[o] = SIMD_INFINITY;
    } else {
      info->m_lowerLimit[o] = -SIMD_INFINITY;
      info->m_upperLimit[o] = SIMD_INFINITY;
    }
  }
}

// Stores the inputs only; Build makes the constraints. Both poses start equal, so the first
// WakeIfAnchorMoved does not take the starting place for a move.
JointImpl::JointImpl(World* w, BodyImpl* own, const Pose& ownPose, BodyImpl* connected,
                     const JointSettings& s)
    : world_(w),
      own_(own),
      connected_(connected),
      ownPose_(ownPose),
      lastOwnPose_(ownPose),
      settings_(s) {}

// Tear takes the constraints out of the Bullet world before they are freed. It also reads both
// bodies, so each pointer must be null or still valid here.
JointImpl::~JointImpl() {
  Tear();
}

// A missing side is replaced by Bullet's shared immovable body, which sits at the origin
// unrotated, so that side's pivot and axes have to be given in world space.
btRigidBody& JointImpl::BodyA() const {
  return own_ ? own_->rb() : btTypedConstraint::getFixedBody();
}

btRigidBody& JointImpl::BodyB() const {
  return connected_ ? connected_->rb() : btTypedConstraint::getFixedBody();
}

btVector3 JointImpl::PivotA() const {
  return own_ ? ToBt(settings_.anchor) : ToBt(ownPose_) * ToBt(settings_.anchor);
}

btVector3 JointImpl::PivotB() const {
  // This is in the connected body's frame, or a world position when there is no such body.
  return ToBt(settings_.connectedAnchor);
}

btMatrix3x3 JointImpl::AxesA() const {
  btVector3 x = ToBt(settings_.axis), y = ToBt(settings_.secondaryAxis);
  if (x.length2() < 1e-10f) x = {1, 0, 0};
  x.normalize();
  // Keeps x exact and bends y to fit: axis (1, 0, 0) with secondary (1, 1, 0) gives z = (0, 0, 1),
  // then y = (0, 1, 0).
  btVector3 z = x.cross(y);
  // A secondary axis that is zero or parallel to x spans no plane, so a coordinate axis stands in.
  // The 0.9 test picks one well away from x, so the cross product cannot vanish.
  if (z.length2() < 1e-10f)
    z = x.cross(std::fabs(x.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0));
  z.normalize();
  y = z.cross(x);
  // Bullet's constructor takes the matrix row by row, so the axes end up as columns, which is how
  // Rows and ApplySprings read them.
  btMatrix3x3 m(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  if (!own_) m = ToBt(ownPose_).getBasis() * m;
  return m;
}

Vec3 JointImpl::AnchorWorld() const {
  return FromBt(BodyA().getWorldTransform() * PivotA());
}

Vec3 JointImpl::ConnectedAnchorWorld() const {
  return FromBt(BodyB().getWorldTransform() * PivotB());
}

bool JointImpl::IsDistanceLimit() const {
  return AllLimited(settings_);
}

void JointImpl::Build() {
  Tear();
  // With no body on either side there is nothing to move, so no constraint is made.
  if (dead_ || (!own_ && !connected_)) return;
  const JointSettings& s = settings_;
  bool linear = s.xMotion != JointMotion::Free || s.yMotion != JointMotion::Free ||
                s.zMotion != JointMotion::Free;
  bool angular = s.angularXMotion != JointMotion::Free || s.angularYMotion != JointMotion::Free ||
                 s.angularZMotion != JointMotion::Free;
  btRigidBody& a = BodyA();
  btRigidBody& b = BodyB();
  if (linear) {
    linear_ = std::make_unique<LinearLimitConstraint>(a, b, *this);
    // The second argument turns off collisions between the two joined bodies.
    world_->bt().addConstraint(linear_.get(), true);
  }
  if (angular) {
    btTransform frameA(AxesA(), PivotA());
    // B's frame matches A's now, so the present relative rotation is the zero angle.
    btMatrix3x3 worldAxes = a.getWorldTransform().getBasis() * frameA.getBasis();
    // The bases are pure rotations, so the transpose serves as the inverse. Each rebuild therefore
    // takes the current relative rotation as the new zero angle.
    btTransform frameB(b.getWorldTransform().getBasis().transpose() * worldAxes, PivotB());
    angular_ = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
    for (int i = 0; i < 3; ++i) angular_->setLimit(i, 1, -1);  // linear part is ours
    auto rad = [](float deg) { return btScalar(deg * kDeg2Rad); };
    const JointMotion motion[3] = {s.angularXMotion, s.angularYMotion, s.angularZMotion};
    for (int i = 0; i < 3; ++i) {
      // Bullet treats a lower limit above the upper one as a free axis, so Free needs no branch of
      // its own; equal limits lock it.
      btScalar lo = 1, hi = -1;
      if (motion[i] == JointMotion::Locked) {
        lo = hi = 0;
      } else if (motion[i] == JointMotion::Limited) {
        if (i == 0) {
          // Sorting matters because reversed limits would read as free: low 30 and high -30 still
          // give -30 to 30.
          lo = rad(std::min(s.lowAngularXLimit.limit, s.highAngularXLimit.limit));
          hi = rad(std::max(s.lowAngularXLimit.limit, s.highAngularXLimit.limit));
        } else {
          // The middle axis of Bullet's Euler order cannot reach 90 degrees.
          float lim = std::fabs(i == 1 ? s.angularYLimit.limit : s.angularZLimit.limit);
          if (i == 1) lim = std::min(lim, 89.0f);
          lo = rad(-lim);
          hi = rad(lim);
        }
      }
      angular_->setLimit(3 + i, lo, hi);
    }
    angular_->setBounce(3, s.highAngularXLimit.bounciness);
    angular_->setBounce(4, s.angularYLimit.bounciness);
    angular_->setBounce(5, s.angularZLimit.bounciness);
    world_->bt().addConstraint(angular_.get(), true);
  }
  a.activate(true);
  b.activate(true);
}

void JointImpl::Tear() {
  // The Bullet world holds plain pointers, so removal comes before the reset. The null checks make
  // repeated calls harmless.
  if (linear_) world_->bt().removeConstraint(linear_.get());
  if (angular_) world_->bt().removeConstraint(angular_.get());
  linear_.reset();
  angular_.reset();
  // A body asleep on the joint has lost its support and must wake to fall.
  if (own_ && !own_->settings().isKinematic) own_->rb().activate(true);
  if (connected_ && !connected_->settings().isKinematic) connected_->rb().activate(true);
}

void JointImpl::SetSettings(const JointSettings& s) {
  JointSettings old = settings_;
  // Stored before the comparison, since Build and the pivot and axis helpers read settings_.
  settings_ = s;
  // Limits are read every step; anything else changes the constraints themselves.
  JointSettings a = old, b = s;
  a.linearLimit = b.linearLimit = {};
  a.linearLimitSpring = b.linearLimitSpring = {};
  auto same = [](const JointSettings& x, const JointSettings& y) {
    auto eqv = [](const Vec3& p, const Vec3& q) { return p == q; };
    auto eql = [](const SoftJointLimit& p, const SoftJointLimit& q) {
      return p.limit == q.limit && p.bounciness == q.bounciness &&
             p.contactDistance == q.contactDistance;
    };
    // Bullet's angular constraint holds copies of its frames and limits, so a change to these
    // needs a rebuild. A new setting that Build copies must be compared here too, or changing it
    // would have no effect.
    return eqv(x.anchor, y.anchor) && eqv(x.connectedAnchor, y.connectedAnchor) &&
           eqv(x.axis, y.axis) && eqv(x.secondaryAxis, y.secondaryAxis) && x.xMotion == y.xMotion &&
           x.yMotion == y.yMotion && x.zMotion == y.zMotion &&
           x.angularXMotion == y.angularXMotion && x.angularYMotion == y.angularYMotion &&
           x.angularZMotion == y.angularZMotion && eql(x.lowAngularXLimit, y.lowAngularXLimit) &&
           eql(x.highAngularXLimit, y.highAngularXLimit) && eql(x.angularYLimit, y.angularYLimit) &&
           eql(x.angularZLimit, y.angularZLimit);
  };
  if (!same(a, b)) Build();
  // Done without a rebuild too, so that shortening a rope pulls on a sleeping body.
  if (own_ && !own_->settings().isKinematic) own_->rb().activate(true);
  if (connected_ && !connected_->settings().isKinematic) connected_->rb().activate(true);
}

void JointImpl::WakeIfAnchorMoved() {
  if (dead_ || (!linear_ && !angular_)) return;
  auto moved = [](const BodyImpl* b) {
    if (!b || !b->settings().isKinematic) return false;
    const btRigidBody& r = b->rb();
    // Bullet's step brings the interpolation pose of a kinematic body level with its world pose,
    // so a difference means it was placed since then. This has to run before the step.
    return !(r.getWorldTransform().getOrigin() == r.getInterpolationWorldTransform().getOrigin()) ||
           !(r.getWorldTransform().getBasis() == r.getInterpolationWorldTransform().getBasis());
  };
  bool ownMoved = own_ ? moved(own_) : !(ownPose_ == lastOwnPose_);
  // Updated after the comparison, so one move of a bodiless side wakes the other body once.
  lastOwnPose_ = ownPose_;
  if ((ownMoved || moved(connected_))) {
    if (own_ && !own_->settings().isKinematic) own_->rb().activate();
    if (connected_ && !connected_->settings().isKinematic) connected_->rb().activate();
  }
}

void JointImpl::ApplySprings(float h) {
  if (dead_ || !linear_ || !Soft(settings_)) return;
  const JointSettings& s = settings_;
  btRigidBody& a = BodyA();
  btRigidBody& b = BodyB();
  btVector3 pa = a.getWorldTransform() * PivotA();
  btVector3 pb = b.getWorldTransform() * PivotB();
  btVector3 ra = pa - a.getCenterOfMassPosition();
  btVector3 rb = pb - b.getCenterOfMassPosition();
  btVector3 delta = pb - pa;
  btVector3 relVel = b.getVelocityInLocalPoint(rb) - a.getVelocityInLocalPoint(ra);
  btScalar limit = std::max(0.0f, s.linearLimit.limit);
  btScalar k = s.linearLimitSpring.spring, c = std::max(0.0f, s.linearLimitSpring.damper);
  // An explicit spring stays stable while it cannot swing the lighter side faster than the
  // step can follow: held to k <= m / h² and c <= m / h.
  btScalar invMass = a.getInvMass() + b.getInvMass();
  // Two immovable sides or an empty step would make the divisions below fail.
  if (invMass <= 0 || h <= 0) return;
  btScalar m = 1 / invMass;
  // Two bodies of mass 1 give m = 0.5; at h = 0.02 the caps are k = 1250 and c = 25, so a spring
  // of 5000 acts as 1250.
  k = std::min(k, m / (h * h));
  c = std::min(c, m / h);
  btVector3 force(0, 0, 0);  // on B
  auto pull = [&](const btVector3& dir, btScalar stretch) {
    // A spring past the limit; it only pulls back, never pushes.
    btScalar f = k * stretch + c * relVel.dot(dir);
    // Damping can outweigh the spring: k = 100, stretch 0.1, c = 5 and closing at 3 units/s give
    // 10 - 15 = -5, so no force is added.
    if (f > 0) force -= dir * f;
  };
  if (AllLimited(s)) {
    btScalar d = delta.length();
    if (d > limit && d > 1e-6f) pull(delta / d, d - limit);
  } else {
    btMatrix3x3 axes = a.getWorldTransform().getBasis() * AxesA();
    const JointMotion motion[3] = {s.xMotion, s.yMotion, s.zMotion};
    for (int i = 0; i < 3; ++i) {
      // Locked axes are held by the constraint rows and Free ones by nothing.
      if (motion[i] != JointMotion::Limited) continue;
      btVector3 axis = axes.getColumn(i);
      btScalar e = delta.dot(axis);
      if (std::fabs(e) > limit) pull(e >= 0 ? axis : -axis, std::fabs(e) - limit);
    }
  }
  // A slack joint leaves here without waking its bodies.
  if (force.isZero()) return;
  // Equal and opposite forces act at the anchors, so they also turn the bodies. Sleeping bodies
  // are not moved by Bullet, hence the wake.
  if (!b.isStaticOrKinematicObject()) {
    b.applyForce(force, rb);
    b.activate();
  }
  if (!a.isStaticOrKinematicObject()) {
    a.applyForce(-force, ra);
    a.activate();
  }
}

}  // namespace sr::phys

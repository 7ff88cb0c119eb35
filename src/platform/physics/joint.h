// Configurable joint on Bullet: a custom constraint for the linear part (locked axes,
// per-axis limits, or a distance limit when all three axes are limited: a rope), Bullet's
// six-degree constraint for angular limits, and explicit spring forces for soft limits.
#pragma once

#include <memory>

#include "platform/physics/world.h"

namespace sr::phys {

// Keeps B's anchor relative to A's anchor inside the joint's linear limits. Hard limits
// only; soft limits are springs applied by JointImpl before the step.
class LinearLimitConstraint : public btTypedConstraint {
 public:
  LinearLimitConstraint(btRigidBody& a, btRigidBody& b, const JointImpl& joint);
  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

 private:
  int Rows(btVector3 rows[3], btScalar errors[3], bool oneSided[3]) const;
  const JointImpl& joint_;
};

class JointImpl {
 public:
  ~JointImpl();

  const JointSettings& settings() const { return settings_; }
  // Limits and anchors apply at the next step; motion changes rebuild the constraints.
  void SetSettings(const JointSettings& s);
  // Where the joint's own side is anchored when it has no body (world pose of its object).
  void SetOwnPose(const Pose& p) { ownPose_ = p; }
  BodyImpl* own() const { return own_; }
  BodyImpl* connected() const { return connected_; }

  // World positions of the two anchors now.
  Vec3 AnchorWorld() const;
  Vec3 ConnectedAnchorWorld() const;
  bool IsDistanceLimit() const;
  // False once a body it joined was destroyed.
  bool alive() const { return !dead_; }

 private:
  friend class World;
  friend class LinearLimitConstraint;
  JointImpl(World* w, BodyImpl* own, const Pose& ownPose, BodyImpl* connected,
            const JointSettings& s);
  void Build();
  void Tear();
  void ApplySprings(float h);
  // A sleeping body wakes when the other side of its joint was moved by hand.
  void WakeIfAnchorMoved();
  btRigidBody& BodyA() const;
  btRigidBody& BodyB() const;
  // Pivot of each side in its Bullet body's frame.
  btVector3 PivotA() const;
  btVector3 PivotB() const;
  // The joint's x, y, z axes in A's frame.
  btMatrix3x3 AxesA() const;

  World* world_;
  BodyImpl* own_;
  BodyImpl* connected_;
  Pose ownPose_, lastOwnPose_;
  JointSettings settings_;
  bool dead_ = false;
  std::unique_ptr<LinearLimitConstraint> linear_;
  std::unique_ptr<btGeneric6DofSpring2Constraint> angular_;
};

}  // namespace sr::phys

// ConfigurableJoint: rebuilt when its bodies come or go, limits updated in place.
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"

namespace sr {

ConfigurableJoint::ConfigurableJoint() = default;

ConfigurableJoint::~ConfigurableJoint() {
  Tear();
}

void ConfigurableJoint::OnEnable() {
  system_ = &PhysicsSystem::Of(Engine::Get());
  system_->joints_.push_back(this);
  // Covers a body that was set without SetConnectedBody. The flag is not cleared here, so a named
  // body that has since been destroyed is still remembered.
  if (connectedBody_) connectedSet_ = true;
  Refresh();
}

void ConfigurableJoint::OnDisable() {
  Tear();
  if (system_) std::erase(system_->joints_, this);
}

void ConfigurableJoint::Tear() {
  if (impl_ && system_) system_->world().DestroyJoint(impl_);
  impl_ = nullptr;
  // Forgetting the bodies along with the joint keeps Refresh from matching against a joint that is
  // gone.
  ownBuilt_ = connectedBuilt_ = nullptr;
}

JointSettings ConfigurableJoint::Settings() const {
  JointSettings s;
  // Anchors are in the objects' scaled local space; bodies carry no scale.
  s.anchor = Vec3::Scale(anchor_, transform().lossyScale());
  Rigidbody* con = connectedBody_.Get();
  // Without a connected body the anchor is a world position, so no scale applies.
  s.connectedAnchor =
      con ? Vec3::Scale(connectedAnchor_, con->transform().lossyScale()) : connectedAnchor_;
  s.axis = axis_;
  s.secondaryAxis = secondaryAxis_;
  s.xMotion = xMotion_;
  s.yMotion = yMotion_;
  s.zMotion = zMotion_;
  s.angularXMotion = angularXMotion_;
  s.angularYMotion = angularYMotion_;
  s.angularZMotion = angularZMotion_;
  s.linearLimit = {limit_, bounciness_, contactDistance_};
  s.linearLimitSpring = {spring_, damper_};
  s.lowAngularXLimit.limit = lowAngularX_;
  s.highAngularXLimit.limit = highAngularX_;
  s.angularYLimit.limit = angularY_;
  s.angularZLimit.limit = angularZ_;
  return s;
}

void ConfigurableJoint::Refresh() {
  if (!system_) return;
  Rigidbody* own = GetComponent<Rigidbody>();
  phys::BodyImpl* ownImpl = own ? own->impl() : nullptr;
  Rigidbody* con = connectedBody_.Get();
  phys::BodyImpl* conImpl = con ? con->impl() : nullptr;
  phys::Pose ownPose{transform().position(), transform().rotation()};
  // The joint is kept only while it is alive and both bodies are the ones it was built with, which
  // makes repeated calls cheap. A joint without its own body still gets the object's current pose,
  // so its anchor follows the transform.
  if (impl_ && impl_->alive() && ownBuilt_ == ownImpl && connectedBuilt_ == conImpl) {
    if (!ownImpl) impl_->SetOwnPose(ownPose);
    return;
  }
  Tear();
  // A connected body that was named but is gone (or disabled) holds nothing.
  if ((connectedSet_ && !conImpl) || (!ownImpl && !conImpl)) return;
  // Must come before Settings(), which reads connectedAnchor_. If the anchor is at world (0, 5, 0)
  // and the connected object at (0, 3, 0), unrotated and unscaled, the result is (0, 2, 0). Each
  // rebuild overwrites the earlier value.
  if (autoConfigure_) {
    // The connected anchor sits where the anchor is now.
    Vec3 world = transform().TransformPoint(anchor_);
    connectedAnchor_ = con ? con->transform().InverseTransformPoint(world) : world;
  }
  impl_ = system_->world().CreateJoint(ownImpl, ownPose, conImpl, Settings());
  ownBuilt_ = ownImpl;
  connectedBuilt_ = conImpl;
}

void ConfigurableJoint::Changed() {
  // With no joint built, the new values wait in the fields until Refresh creates one.
  if (impl_) impl_->SetSettings(Settings());
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* b) {
  connectedBody_ = b;
  connectedSet_ = b != nullptr;
  // Tearing down first forces a rebuild even for the same body, so an automatic connected anchor
  // is worked out afresh.
  Tear();
  Refresh();
}

Vec3 ConfigurableJoint::AnchorWorldPosition() const {
  // Before a joint exists, the transform gives the position instead of the simulation.
  return impl_ ? impl_->AnchorWorld() : transform().TransformPoint(anchor_);
}

Vec3 ConfigurableJoint::ConnectedAnchorWorldPosition() const {
  if (impl_) return impl_->ConnectedAnchorWorld();
  Rigidbody* con = connectedBody_.Get();
  return con ? con->transform().TransformPoint(connectedAnchor_) : connectedAnchor_;
}

// Each setter stores its value and then passes the whole settings on; JointImpl::SetSettings
// decides whether that means a rebuild.
#define SR_JOINT_SETTER(Name, field, Type) \
  void ConfigurableJoint::Name(Type v) {   \
    field = v;                             \
    Changed();                             \
  }
SR_JOINT_SETTER(SetAnchor, anchor_, const Vec3&)
SR_JOINT_SETTER(SetConnectedAnchor, connectedAnchor_, const Vec3&)
SR_JOINT_SETTER(SetAxis, axis_, const Vec3&)
SR_JOINT_SETTER(SetSecondaryAxis, secondaryAxis_, const Vec3&)
SR_JOINT_SETTER(SetXMotion, xMotion_, JointMotion)
SR_JOINT_SETTER(SetYMotion, yMotion_, JointMotion)
SR_JOINT_SETTER(SetZMotion, zMotion_, JointMotion)
SR_JOINT_SETTER(SetAngularXMotion, angularXMotion_, JointMotion)
SR_JOINT_SETTER(SetAngularYMotion, angularYMotion_, JointMotion)
SR_JOINT_SETTER(SetAngularZMotion, angularZMotion_, JointMotion)
SR_JOINT_SETTER(SetLowAngularXLimit, lowAngularX_, float)
SR_JOINT_SETTER(SetHighAngularXLimit, highAngularX_, float)
SR_JOINT_SETTER(SetAngularYLimit, angularY_, float)
SR_JOINT_SETTER(SetAngularZLimit, angularZ_, float)
#undef SR_JOINT_SETTER

void ConfigurableJoint::SetAutoConfigureConnectedAnchor(bool a) {
  // Read only when Refresh builds a joint, so an existing one keeps its connected anchor until
  // then.
  autoConfigure_ = a;
}

void ConfigurableJoint::SetLinearLimit(const SoftJointLimit& l) {
  // All three fields are written before the single Changed call, so the joint never sees a
  // half-updated limit.
  limit_ = l.limit;
  bounciness_ = l.bounciness;
  contactDistance_ = l.contactDistance;
  Changed();
}

void ConfigurableJoint::SetLinearLimitSpring(const SoftJointLimitSpring& s) {
  spring_ = s.spring;
  damper_ = s.damper;
  Changed();
}

}  // namespace sr

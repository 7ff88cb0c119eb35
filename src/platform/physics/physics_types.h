// Plain physics types shared by the public header and the Bullet-side code.
// Include "platform/physics/physics.h", not this file.
#pragma once

#include <cstdint>

#include "platform/math/math.h"

namespace sr {

// How AddForce/AddTorque treat their vector.
enum class ForceMode : uint8_t {
  Force,           // mass × distance / s², spread over the step
  Acceleration,    // distance / s², spread over the step, mass ignored
  Impulse,         // mass × distance / s, at once
  VelocityChange,  // distance / s, at once, mass ignored
};

enum class CollisionDetectionMode : uint8_t {
  Discrete,
  Continuous,
  ContinuousDynamic,
  ContinuousSpeculative,
};

enum class RigidbodyInterpolation : uint8_t { None, Interpolate, Extrapolate };

// Per-axis freezes, world axes; combine with |.
enum RigidbodyConstraints : uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction : uint8_t { Collide, Ignore };

// Every layer but layer 2, which default ray and sphere casts skip.
constexpr uint32_t kIgnoreRaycastLayer = 2;
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
constexpr uint32_t kAllLayers = ~0u;
constexpr int kLayerCount = 32;

enum class JointMotion : uint8_t { Locked, Limited, Free };

// A limit with its softness. spring > 0 makes it soft (a spring pulls back past the limit,
// damper resists the speed past it); spring == 0 makes it hard (bounciness applies).
// contactDistance: how far inside the limit a hard limit starts acting, against jitter.
struct SoftJointLimit {
  float limit = 0;
  float bounciness = 0;
  float contactDistance = 0;
};
struct SoftJointLimitSpring {
  float spring = 0;
  float damper = 0;
};

// Everything a configurable joint is made of; anchors are local to the joint's own body
// and to the connected body (world space when there is none).
struct JointSettings {
  Vec3 anchor;
  Vec3 connectedAnchor;
  Vec3 axis{1, 0, 0};
  Vec3 secondaryAxis{0, 1, 0};
  JointMotion xMotion = JointMotion::Free, yMotion = JointMotion::Free, zMotion = JointMotion::Free;
  JointMotion angularXMotion = JointMotion::Free, angularYMotion = JointMotion::Free,
              angularZMotion = JointMotion::Free;
  SoftJointLimit linearLimit;
  SoftJointLimitSpring linearLimitSpring;
  // Degrees: x has its own low and high; y and z are symmetric (±limit).
  SoftJointLimit lowAngularXLimit, highAngularXLimit, angularYLimit, angularZLimit;
};

}  // namespace sr

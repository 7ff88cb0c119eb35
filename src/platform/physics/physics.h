// Rigid-body physics for game code: bodies, colliders, a configurable joint, contact and
// trigger callbacks, ray and sphere casts. Runs on Bullet behind these types (no Bullet
// type appears here). docs/physics.md has the rules (callbacks, casts, joints, stepping).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/math/math.h"
#include "platform/physics/physics_types.h"

namespace sr {

namespace phys {
class World;
class BodyImpl;
class ColliderImpl;
class JointImpl;
struct MeshData;
struct ShapeDesc;
}  // namespace phys

class Rigidbody;
class Collider;
class PhysicsSystem;

// One contact point, seen from the object receiving the callback.
struct ContactPoint {
  Vec3 point;
  Vec3 normal;  // from the other collider towards this one
  float separation = 0;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Stay/Exit receive. Valid during the callback only.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body (nullptr: static)
  GameObject* gameObject = nullptr;  // the other collider's object
  Transform* transform = nullptr;
  Collider* thisCollider = nullptr;
  Vec3 relativeVelocity;  // other body's velocity minus this one's
  Vec3 impulse;           // total impulse of the step on this pair
  int contactCount = 0;
  ContactPoint contacts[4];
  const ContactPoint& GetContact(int i) const { return contacts[i]; }
};

// One hit of a cast. Keeps a handle, so a stored hit reads as empty once its collider goes.
struct RaycastHit {
  Ref<Collider> collider;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Rigidbody* rigidbody() const;
  Transform* transform() const;
  GameObject* gameObject() const;
};

// Triangles for mesh colliders: three indices per triangle, object space.
struct CollisionMesh {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;
  // Built-in shapes by name: "Cube" (1 unit), "Quad" (1×1 in x/y), "Plane" (10×10 in x/z).
  static std::shared_ptr<const CollisionMesh> Primitive(const std::string& name);
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float m);
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool k);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool g);
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation i);
  CollisionDetectionMode collisionDetectionMode() const { return detection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode m);
  uint32_t constraints() const;
  void SetConstraints(uint32_t c);

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& w);
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  // The body's pose in the simulation (the transform may show an interpolated one).
  Vec3 position() const;
  Quat rotation() const;
  // Kinematic bodies: placed there at once, and the next step gives them the speed of the
  // move, so they push what is in the way. Dynamic bodies: a teleport.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  // Pushes away from center, falling off linearly to nothing at radius (radius 0: no
  // falloff); upwardsModifier lowers the apparent centre so the push also lifts.
  void AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  phys::BodyImpl* impl() const { return impl_; }

 private:
  friend class PhysicsSystem;
  friend class Collider;
  friend void RegisterPhysicsComponents(ComponentRegistry& r);
  void Sync();  // a transform written by game code moves the body
  void ReadBack();

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
  // Per-axis freezes (files: "freezePositionX" ... "freezeRotationZ").
  bool freezePositionX_ = false, freezePositionY_ = false, freezePositionZ_ = false;
  bool freezeRotationX_ = false, freezeRotationY_ = false, freezeRotationZ_ = false;

  phys::BodyImpl* impl_ = nullptr;
  PhysicsSystem* system_ = nullptr;
  uint32_t seenChange_ = 0;
};

// Base of the collider components. A collider belongs to the nearest enabled Rigidbody on
// its object or its parents; without one it is static scenery.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool t);
  Vec3 center() const { return center_; }
  void SetCenter(const Vec3& c);
  // The body it moves with, or nullptr when static.
  Rigidbody* attachedRigidbody() const;
  // World-space bounding box.
  Bounds bounds() const;
  // The collider's point nearest p; p itself when p is inside.
  Vec3 ClosestPoint(const Vec3& p) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  phys::ColliderImpl* impl() const { return impl_; }

 protected:
  friend class PhysicsSystem;
  friend class Rigidbody;
  friend void RegisterPhysicsComponents(ComponentRegistry& r);
  // The shape changed: rebuilt before the next step or query.
  void ShapeChanged();
  virtual void Describe(phys::ShapeDesc& d) const = 0;

  Vec3 center_;
  bool isTrigger_ = false;

 private:
  void Attach();  // to the nearest body, or static
  void Sync();    // pose, scale and layer from the object
  void SyncWithBody() const;
  Rigidbody* FindBody() const;

  phys::ColliderImpl* impl_ = nullptr;
  PhysicsSystem* system_ = nullptr;
  Rigidbody* body_ = nullptr;
  Transform* parentSeen_ = nullptr;
  uint32_t seenChange_ = 0;
  Vec3 scaleSeen_;
  bool dirtyShape_ = false;
};

class BoxCollider : public Collider {
 public:
  Vec3 size() const { return size_; }
  void SetSize(const Vec3& s);

 private:
  friend void RegisterPhysicsComponents(ComponentRegistry& r);
  void Describe(phys::ShapeDesc& d) const override;
  Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);

 private:
  friend void RegisterPhysicsComponents(ComponentRegistry& r);
  void Describe(phys::ShapeDesc& d) const override;
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  int direction() const { return direction_; }  // 0 x, 1 y, 2 z
  void SetDirection(int d);

  void Awake() override;

 private:
  friend void RegisterPhysicsComponents(ComponentRegistry& r);
  void Describe(phys::ShapeDesc& d) const override;
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

// Triangle mesh for static scenery; its convex hull on moving bodies (or when convex).
class MeshCollider : public Collider {
 public:
  bool convex() const { return convex_; }
  void SetConvex(bool c);
  void SetMesh(std::shared_ptr<const CollisionMesh> m);
  const std::shared_ptr<const CollisionMesh>& mesh() const { return mesh_; }

  void Awake() override;

 private:
  friend void RegisterPhysicsComponents(ComponentRegistry& r);
  void Describe(phys::ShapeDesc& d) const override;
  bool convex_ = false;
  std::string primitive_;  // "mesh" in files: a built-in shape by name
  std::shared_ptr<const CollisionMesh> mesh_;
  mutable std::shared_ptr<const phys::MeshData> data_;
};

// A joint from this object's body (or, without one, this object's place) to a connected
// body (or, without one, the world). Linear motion limited on all three axes is a
// distance limit: a rope of length linearLimit.limit between the two anchors.
class ConfigurableJoint : public Component {
 public:
  ConfigurableJoint();
  ~ConfigurableJoint() override;

  Rigidbody* connectedBody() const { return connectedBody_.Get(); }
  void SetConnectedBody(Rigidbody* b);
  Vec3 anchor() const { return anchor_; }
  void SetAnchor(const Vec3& a);
  Vec3 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const Vec3& a);
  bool autoConfigureConnectedAnchor() const { return autoConfigure_; }
  void SetAutoConfigureConnectedAnchor(bool a);
  Vec3 axis() const { return axis_; }
  void SetAxis(const Vec3& a);
  Vec3 secondaryAxis() const { return secondaryAxis_; }
  void SetSecondaryAxis(const Vec3& a);

  JointMotion xMotion() const { return xMotion_; }
  JointMotion yMotion() const { return yMotion_; }
  JointMotion zMotion() const { return zMotion_; }
  void SetXMotion(JointMotion m);
  void SetYMotion(JointMotion m);
  void SetZMotion(JointMotion m);
  JointMotion angularXMotion() const { return angularXMotion_; }
  JointMotion angularYMotion() const { return angularYMotion_; }
  JointMotion angularZMotion() const { return angularZMotion_; }
  void SetAngularXMotion(JointMotion m);
  void SetAngularYMotion(JointMotion m);
  void SetAngularZMotion(JointMotion m);

  SoftJointLimit linearLimit() const { return {limit_, bounciness_, contactDistance_}; }
  void SetLinearLimit(const SoftJointLimit& l);
  SoftJointLimitSpring linearLimitSpring() const { return {spring_, damper_}; }
  void SetLinearLimitSpring(const SoftJointLimitSpring& s);
  // Degrees. Only the limit values are kept for the angular limits.
  float lowAngularXLimit() const { return lowAngularX_; }
  float highAngularXLimit() const { return highAngularX_; }
  float angularYLimit() const { return angularY_; }
  float angularZLimit() const { return angularZ_; }
  void SetLowAngularXLimit(float degrees);
  void SetHighAngularXLimit(float degrees);
  void SetAngularYLimit(float degrees);
  void SetAngularZLimit(float degrees);

  // World positions of the two anchors, as the simulation has them.
  Vec3 AnchorWorldPosition() const;
  Vec3 ConnectedAnchorWorldPosition() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  friend void RegisterPhysicsComponents(ComponentRegistry& r);
  void Changed();
  void Refresh();  // (re)build when bodies came or went
  void Tear();
  JointSettings Settings() const;

  Ref<Rigidbody> connectedBody_;
  Vec3 anchor_, connectedAnchor_;
  Vec3 axis_{1, 0, 0}, secondaryAxis_{0, 1, 0};
  bool autoConfigure_ = true;
  JointMotion xMotion_ = JointMotion::Free, yMotion_ = JointMotion::Free,
              zMotion_ = JointMotion::Free;
  JointMotion angularXMotion_ = JointMotion::Free, angularYMotion_ = JointMotion::Free,
              angularZMotion_ = JointMotion::Free;
  float limit_ = 0, bounciness_ = 0, contactDistance_ = 0;
  float spring_ = 0, damper_ = 0;
  float lowAngularX_ = 0, highAngularX_ = 0, angularY_ = 0, angularZ_ = 0;

  bool connectedSet_ = false;  // a body was named (it may since have been destroyed)
  phys::JointImpl* impl_ = nullptr;
  phys::BodyImpl* ownBuilt_ = nullptr;
  phys::BodyImpl* connectedBuilt_ = nullptr;
  PhysicsSystem* system_ = nullptr;
};

// The physics module in the frame: steps the world in each fixed step, writes body poses
// back, delivers contacts and triggers, and interpolates transforms for drawing. Made on
// first use (PhysicsSystem::Of) or added by the app.
class PhysicsSystem : public EngineSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  // The engine's physics system, created when it has none.
  static PhysicsSystem& Of(Engine& e);
  static PhysicsSystem& Current() { return Of(Engine::Get()); }

  void BeginFrame() override;
  void FixedStep(float dt) override;

  phys::World& world() { return *world_; }
  // Teleports bodies and moves colliders whose transforms game code changed.
  void SyncTransforms();

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class ConfigurableJoint;
  void Deliver();
  void WriteInterpolated(float alpha);

  std::unique_ptr<phys::World> world_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<ConfigurableJoint*> joints_;
  bool delivering_ = false;
};

// Queries and settings on the current engine's physics.
struct Physics {
  static Vec3 gravity();
  static void SetGravity(const Vec3& g);
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  static void SyncTransforms();

  static constexpr float kInfinity = 1e30f;

  // Nearest hit. A cast starting inside (ray) or overlapping (sphere) a collider reports it
  // at distance 0 with the collider's closest point to the origin.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr,
                      float maxDistance = kInfinity, uint32_t mask = kDefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
  static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                      uint32_t mask = kDefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::Collide) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, mask, q);
  }
  // All hits, nearest first, one per collider; the nearest `capacity` go into results.
  static int RaycastNonAlloc(const Vec3& origin, const Vec3& direction, RaycastHit* results,
                             int capacity, float maxDistance = kInfinity,
                             uint32_t mask = kDefaultRaycastLayers,
                             QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
  static std::vector<RaycastHit> RaycastAll(
      const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
      uint32_t mask = kDefaultRaycastLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                         RaycastHit* hit = nullptr, float maxDistance = kInfinity,
                         uint32_t mask = kDefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
  static int SphereCastNonAlloc(const Vec3& origin, float radius, const Vec3& direction,
                                RaycastHit* results, int capacity, float maxDistance = kInfinity,
                                uint32_t mask = kDefaultRaycastLayers,
                                QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
  static std::vector<RaycastHit> SphereCastAll(
      const Vec3& origin, float radius, const Vec3& direction, float maxDistance = kInfinity,
      uint32_t mask = kDefaultRaycastLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
  // Colliders within radius of center (nearest first).
  static int OverlapSphereNonAlloc(const Vec3& center, float radius, Collider** results,
                                   int capacity, uint32_t mask = kAllLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
  static std::vector<Collider*> OverlapSphere(
      const Vec3& center, float radius, uint32_t mask = kAllLayers,
      QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
};

// Registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and
// ConfigurableJoint with their settings, so scenes and templates can declare them.
void RegisterPhysicsComponents(ComponentRegistry& r);

}  // namespace sr

// The Bullet side of physics: a world of bodies, colliders and joints stepped by hand.
// Internal to the physics module (Bullet types appear here); the components in
// physics.h are built on it, and tests may drive it directly.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/math.h"
#include "platform/physics/physics_types.h"

namespace sr::phys {

class World;
class BodyImpl;
class ColliderImpl;
class JointImpl;

inline btVector3 ToBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Vec3 FromBt(const btVector3& v) {
  return {float(v.x()), float(v.y()), float(v.z())};
}
inline Quat FromBt(const btQuaternion& q) {
  return {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}

struct Pose {
  Vec3 position;
  Quat rotation;
  bool operator==(const Pose&) const = default;
};
inline btTransform ToBt(const Pose& p) {
  return btTransform(ToBt(p.rotation), ToBt(p.position));
}
inline Pose FromBt(const btTransform& t) {
  return {FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

enum class ShapeType : uint8_t { Box, Sphere, Capsule, Mesh };

// Triangles: three indices per triangle into vertices (object space).
struct MeshData {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;
};

struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  Vec3 center;          // in the collider's object space
  Vec3 size{1, 1, 1};   // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2;     // capsule, caps included
  int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
  std::shared_ptr<const MeshData> mesh;
  bool convex = false;  // mesh: convex hull; bodies always use the hull
};

// One hit of a cast or overlap.
struct Hit {
  ColliderImpl* collider = nullptr;
  Vec3 point, normal;
  float distance = 0;
};

struct ContactPointData {
  Vec3 point;   // on the surface of the second collider of the pair
  Vec3 normal;  // from the second collider towards the first
  float separation = 0;
  float impulse = 0;
};

enum class PairEvent : uint8_t { Enter, Stay, Exit };

// One event of one collider pair after a step. a and b are the pair's colliders (a has the
// lower id). For contacts, relativeVelocity is a's body velocity minus b's as they came
// into the step.
struct PairEventData {
  PairEvent event = PairEvent::Enter;
  bool trigger = false;
  ColliderImpl* a = nullptr;
  ColliderImpl* b = nullptr;
  Vec3 relativeVelocity;
  int pointCount = 0;
  ContactPointData points[4];
};

struct BodySettings {
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool isKinematic = false;
  bool useGravity = true;
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
  CollisionDetectionMode detection = CollisionDetectionMode::Discrete;
  uint32_t constraints = kFreezeNone;
};

// A collider: a shape on an object. A collider with a body joins the body: solid ones in
// the body's compound shape, triggers as their own object that follows the body. Without a
// body it is static scenery (or a static trigger volume).
class ColliderImpl {
 public:
  ~ColliderImpl();

  uint64_t id() const { return id_; }
  World& world() const { return *world_; }
  BodyImpl* body() const { return body_; }
  const ShapeDesc& desc() const { return desc_; }
  int layer() const { return layer_; }
  bool isTrigger() const { return trigger_; }
  bool enabled() const { return enabled_; }
  void* user = nullptr;  // the component that owns it

  void SetShape(const ShapeDesc& d, const Vec3& scale);
  void SetLayer(int layer);
  void SetTrigger(bool t);
  void SetEnabled(bool e);
  // The body it belongs to (nullptr: static).
  void AttachTo(BodyImpl* b);
  // World pose of the collider's object.
  void SetObjectPose(const Pose& p);
  const Pose& objectPose() const { return objectPose_; }

  // World pose of the shape (object pose with the centre applied).
  btTransform ShapeTransform() const;
  // The shape's current world transform in the simulation (follows its body).
  btTransform LiveTransform() const;
  Bounds WorldBounds() const;
  // Point of the collider nearest p; p itself when p is inside (a solid shape).
  Vec3 ClosestPoint(const Vec3& p) const;

  btCollisionShape* shape() const { return shape_.get(); }

 private:
  friend class World;
  friend class BodyImpl;
  ColliderImpl(World* w, uint64_t id) : world_(w), id_(id) {}
  void BuildShape();
  void Unplug();  // out of the world and out of its body's compound
  void Plug();    // back in, as its current state asks
  bool inCompound() const { return body_ && !trigger_; }

  World* world_;
  uint64_t id_;
  ShapeDesc desc_;
  Vec3 scale_{1, 1, 1};
  int layer_ = 0;
  bool trigger_ = false;
  bool enabled_ = true;
  BodyImpl* body_ = nullptr;
  Pose objectPose_;
  btTransform shapeTransform_ = btTransform::getIdentity();  // object pose × centre
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btTriangleMesh> triangles_;
  std::vector<Vec3> hullTris_;         // hull or mesh triangles in shape space, for ClosestPoint
  std::vector<btVector3> hullPlanes_;  // hull face planes (normal, w = -offset)
  std::unique_ptr<btCollisionObject> object_;  // static or trigger object
  bool plugged_ = false;
};

class BodyImpl {
 public:
  ~BodyImpl();

  uint64_t id() const { return id_; }
  World& world() const { return *world_; }
  btRigidBody& rb() const { return *rb_; }
  const BodySettings& settings() const { return settings_; }
  void* user = nullptr;

  void SetSettings(const BodySettings& s);
  void SetMass(float m);
  void SetKinematic(bool k);
  void SetUseGravity(bool g);
  void SetDrag(float d);
  void SetAngularDrag(float d);
  void SetConstraints(uint32_t c);
  void SetDetection(CollisionDetectionMode m);
  void SetInterpolation(RigidbodyInterpolation i) { settings_.interpolation = i; }

  Pose pose() const;
  // Moves the body at once, keeping its velocity (transform written by game code).
  void Teleport(const Pose& p);
  // Kinematic: placed there now, and moves there over the next step as far as contacts
  // and joints see it (it pushes what is in the way). Dynamic: a teleport.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  Vec3 velocity() const;
  Vec3 angularVelocity() const;  // radians per second
  void SetVelocity(const Vec3& v);
  void SetAngularVelocity(const Vec3& w);
  Vec3 PointVelocity(const Vec3& worldPoint) const;
  // Velocity at the start of the last step (before its contacts were solved).
  Vec3 velocityBeforeStep() const { return preStepVelocity_; }
  void AddForce(const Vec3& f, ForceMode mode);
  void AddForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode);
  void AddTorque(const Vec3& t, ForceMode mode);
  void AddExplosionForce(float force, const Vec3& center, float radius, float upwards,
                         ForceMode mode);
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  // Poses before and after the last step, for interpolation.
  const Pose& previousPose() const { return prevPose_; }
  const Pose& currentPose() const { return currPose_; }
  Pose InterpolatedPose(float alpha, float stepTime) const;

  const std::vector<ColliderImpl*>& colliders() const { return colliders_; }

 private:
  friend class World;
  friend class ColliderImpl;
  BodyImpl(World* w, uint64_t id, const Pose& p, const BodySettings& s);
  void Rebuild();   // shape, mass properties and broadphase entry after a change
  void Refilter();  // re-enter the broadphase so pairs are judged again
  void ApplyMassProps();
  void ApplyFactors();
  void BeforeStep(float h);
  void MovedByHand();  // bounds and trigger followers after a hand-made move
  void AfterStep();

  World* world_;
  uint64_t id_;
  BodySettings settings_;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> rb_;
  std::vector<ColliderImpl*> colliders_;
  bool shapeDirty_ = true;
  bool inWorld_ = false;
  Pose prevPose_, currPose_;
  Vec3 preStepVelocity_;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  ColliderImpl* CreateCollider(const ShapeDesc& d, const Pose& objectPose, const Vec3& scale,
                               int layer, bool trigger, BodyImpl* body);
  void DestroyCollider(ColliderImpl* c);
  BodyImpl* CreateBody(const Pose& p, const BodySettings& s);
  // Its colliders become static; joints on it are destroyed.
  void DestroyBody(BodyImpl* b);
  // own may be null (anchored at ownPose); connected may be null (the world).
  JointImpl* CreateJoint(BodyImpl* own, const Pose& ownPose, BodyImpl* connected,
                         const JointSettings& s);
  void DestroyJoint(JointImpl* j);

  Vec3 gravity() const { return gravity_; }
  void SetGravity(const Vec3& g);

  bool GetLayerCollision(int a, int b) const;
  void SetLayerCollision(int a, int b, bool collide);

  // One fixed step of h seconds. Events of the step are in events() until the next step.
  void Step(float h);
  const std::vector<PairEventData>& events() const { return events_; }
  uint64_t stepCount() const { return stepCount_; }

  // Queries. Results are sorted by distance (ties by collider id). A cast that starts
  // inside (ray) or overlapping (sphere) a collider reports it at distance 0, its point
  // being the collider's closest point to the origin.
  bool Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask,
               QueryTriggerInteraction q, Hit* out);
  int RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask,
                 QueryTriggerInteraction q, Hit* out, int capacity);
  bool SphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance,
                  uint32_t mask, QueryTriggerInteraction q, Hit* out);
  int SphereCastAll(const Vec3& origin, float radius, const Vec3& dir, float maxDistance,
                    uint32_t mask, QueryTriggerInteraction q, Hit* out, int capacity);
  int OverlapSphere(const Vec3& center, float radius, uint32_t mask, QueryTriggerInteraction q,
                    ColliderImpl** out, int capacity);

  btDiscreteDynamicsWorld& bt() { return *world_; }
  // Bodies and colliders whose shape or membership changed are brought up to date (also
  // done by Step and by every query).
  void Flush();

  // Which collider of a Bullet object a contact or hit index names.
  static ColliderImpl* ColliderOf(const btCollisionObject* o, int childIndex);
  // The object's collider when it has only one (no index needed), else nullptr.
  static ColliderImpl* SingleColliderOf(const btCollisionObject* o);
  bool PairAllowed(const ColliderImpl& a, const ColliderImpl& b) const;

 private:
  friend class ColliderImpl;
  friend class BodyImpl;
  friend class JointImpl;
  struct Filter;
  struct PairState {
    uint64_t a, b;
    bool trigger;
  };
  struct PairKey {
    uint64_t a, b;
    uint32_t index;  // into scratchEvents_
  };
  void Gather();
  int Cast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance, uint32_t mask,
           QueryTriggerInteraction q, bool firstOnly);
  void Overlaps(const Vec3& center, float radius, uint32_t mask, QueryTriggerInteraction q);
  bool QueryAccepts(const ColliderImpl& c, uint32_t mask, QueryTriggerInteraction q) const;
  ColliderImpl* Find(uint64_t id) const;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<Filter> filter_;
  Vec3 gravity_{0, -9.81f, 0};
  uint32_t matrix_[kLayerCount];
  uint64_t nextId_ = 1;
  uint64_t stepCount_ = 0;
  std::vector<std::unique_ptr<ColliderImpl>> colliders_;
  std::vector<std::unique_ptr<BodyImpl>> bodies_;
  std::vector<std::unique_ptr<JointImpl>> joints_;
  std::vector<BodyImpl*> dirtyBodies_;
  bool aabbsDirty_ = true;
  std::vector<PairState> pairs_;    // touching after the last step, sorted by (a, b)
  std::vector<PairState> current_;  // scratch
  std::vector<PairEventData> events_;
  std::vector<PairEventData> scratchEvents_;
  std::vector<PairKey> order_;
  std::vector<Hit> hits_;  // query scratch
};

}  // namespace sr::phys

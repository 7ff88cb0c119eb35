// Ray casts, sphere casts and overlaps. Every query first finds the colliders its start
// lies in (distance 0, the collider's closest point to the origin as the point), then casts
// for the rest; results are nearest first, one per collider.
#include <algorithm>
#include <cmath>

#include "platform/physics/world.h"

namespace sr::phys {

namespace {

// Answers ray, sphere and overlap queries on the Bullet world through one shared list, hits_. Cast
// clears it, Overlaps appends the colliders touching the start, a Bullet callback appends what
// lies along the path, and SortHits reduces the list to its final order before the caller copies
// from it. Each query therefore overwrites the results of the one before. Layers are tested twice:
// roughly for a whole Bullet object, to skip it early, then exactly for the collider that was hit.
constexpr float kMaxCast = 1e6f;

// The user index tells what the user pointer holds: 2 a single collider, 1 a body with a list of
// them. A body with solid colliders on layers 0 and 3 gives binary 1001, or 9. Objects with any
// other index, and bodies with no enabled solid collider, give 0 and match no mask.
uint32_t ObjectLayers(const btCollisionObject* o) {
  if (o->getUserIndex() == 2) return 1u << static_cast<ColliderImpl*>(o->getUserPointer())->layer();
  if (o->getUserIndex() == 1) {
    uint32_t bits = 0;
    for (ColliderImpl* c : static_cast<BodyImpl*>(o->getUserPointer())->colliders())
      if (c->enabled() && !c->isTrigger()) bits |= 1u << c->layer();
    return bits;
  }
  return 0;
}

struct AabbCollect : btBroadphaseAabbCallback {
  std::vector<const btCollisionObject*>* out;
  bool process(const btBroadphaseProxy* p) override {
    out->push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
    // Returning true keeps the walk going, so every box that overlaps is collected.
    return true;
  }
};

// Shared by the ray and sweep callbacks: mask test and hit filtering.
struct CastFilter {
  const World* world;
  uint32_t mask;
  QueryTriggerInteraction q;
  // The list grows while the cast runs, so entries are read by index. Hits are only appended until
  // the sort, which keeps the first ones in place for Skip.
  std::vector<Hit>* hits;
  size_t inside;  // hits_[0, inside) started inside
  bool Skip(const ColliderImpl* c) const {
    if (!c) return true;
    for (size_t i = 0; i < inside; ++i)
      if ((*hits)[i].collider == c) return true;
    return false;
  }  // The collider a cast hit, or null when this query does not take it.
  ColliderImpl* Accept(const btCollisionObject* o,
                       const btCollisionWorld::LocalShapeInfo* shape) const {
    // Without shape info the index is -1, the same value Overlaps passes for an object whose shape
    // is not a compound.
    ColliderImpl* c = World::ColliderOf(o, shape ? shape->m_triangleIndex : -1);
    // The layer is tested again because ObjectLayers joins those of a whole body: a mask for layer
    // 3 lets in a body that also has a collider on layer 0, and that one must be refused here.
    if (Skip(c) || !(mask & (1u << c->layer())) || !c->enabled()) return nullptr;
    if (c->isTrigger() && q == QueryTriggerInteraction::Ignore) return nullptr;
    return c;
  }
};

btVector3 HitNormal(const btVector3& normal, bool normalInWorld, const btCollisionObject* o) {
  // A local normal needs only the object's rotation; its position must not be added to a
  // direction.
  return (normalInWorld ? normal : o->getWorldTransform().getBasis() * normal).normalized();
}

struct RayAll : btCollisionWorld::RayResultCallback {
  CastFilter f;
  btVector3 from, to;
  float length = 0;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Replaces Bullet's own group and mask test, so the query's layer mask alone decides here.
    return ObjectLayers(static_cast<btCollisionObject*>(proxy->m_clientObject)) & f.mask;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    ColliderImpl* c = f.Accept(r.m_collisionObject, r.m_localShapeInfo);
    // Handing back the unchanged fraction does not shorten the ray, so a refused collider cannot
    // hide one behind it.
    if (!c) return m_closestHitFraction;
    Hit h;
    h.collider = c;
    h.point = FromBt(from.lerp(to, r.m_hitFraction));
    h.normal = FromBt(HitNormal(r.m_hitNormalLocal, normalInWorld, r.m_collisionObject));
    // The fraction runs from 0 to 1 along the cast: 0.25 of a length of 40 is a distance of 10.
    h.distance = float(r.m_hitFraction) * length;
    f.hits->push_back(h);
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep looking: every hit is wanted
  }
};

struct SweepAll : btCollisionWorld::ConvexResultCallback {
  CastFilter f;
  float length = 0;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ObjectLayers(static_cast<btCollisionObject*>(proxy->m_clientObject)) & f.mask;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    ColliderImpl* c = f.Accept(r.m_hitCollisionObject, r.m_localShapeInfo);
    if (!c) return m_closestHitFraction;
    Hit h;
    h.collider = c;
    // Bullet reports a sweep's hit point in world space despite the field's name, so it is not
    // transformed.
    h.point = FromBt(r.m_hitPointLocal);
    h.normal = FromBt(HitNormal(r.m_hitNormalLocal, normalInWorld, r.m_hitCollisionObject));
    // This is how far the sphere's centre travelled, not the distance from the origin to the
    // contact point.
    h.distance = float(r.m_hitFraction) * length;
    f.hits->push_back(h);
    return m_closestHitFraction;
  }
};

}  // namespace

bool World::QueryAccepts(const ColliderImpl& c, uint32_t mask, QueryTriggerInteraction q) const {
  if (!c.enabled() || !c.plugged_ || !(mask & (1u << c.layer()))) return false;
  return !(c.isTrigger() && q == QueryTriggerInteraction::Ignore);
}

// Appends to hits_ without clearing it, and leaves the normals for Cast to fill in.
void World::Overlaps(const Vec3& center, float radius, uint32_t mask, QueryTriggerInteraction q) {
  // Comes before the box update so that changes made by Flush are covered by it.
  Flush();
  // Boxes are refreshed only when marked dirty, so a run of queries with no change between them
  // pays once.
  if (aabbsDirty_) {
    world_->updateAabbs();
    aabbsDirty_ = false;
  }
  std::vector<const btCollisionObject*> objects;
  AabbCollect cb;
  cb.out = &objects;
  // Keeps the search box from being empty for a ray, whose radius is 0. The exact test below still
  // uses the real radius plus a small tolerance.
  float r = std::max(radius, 1e-4f);
  broadphase_->aabbTest(ToBt(center - Vec3{r, r, r}), ToBt(center + Vec3{r, r, r}), cb);
  auto test = [&](ColliderImpl* c) {
    if (!c || !QueryAccepts(*c, mask, q)) return;
    Vec3 p = c->ClosestPoint(center);
    if (Vec3::Distance(p, center) > radius + 1e-5f) return;
    Hit h;
    h.collider = c;
    h.point = p;
    h.distance = 0;
    hits_.push_back(h);
  };
  for (const btCollisionObject* o : objects) {
    if (!(ObjectLayers(o) & mask)) continue;
    const btCollisionShape* s = o->getCollisionShape();
    if (s->isCompound()) {
      auto* comp = static_cast<const btCompoundShape*>(s);
      // Each child of a compound is tested on its own, so one body can yield several colliders.
      for (int i = 0; i < comp->getNumChildShapes(); ++i) test(ColliderOf(o, i));
    } else {
      test(ColliderOf(o, -1));
    }
  }
}

namespace {
// std::unique drops only neighbours, so the first sort groups hits by collider with the nearest in
// front. A at 5, B at 3 and A at 2 become A 2, A 5, B 3, then A 2, B 3. Equal distances fall back
// to the id, which keeps the order repeatable.
void SortHits(std::vector<Hit>& hits) {
  // Nearest hit per collider, then nearest first.
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return a.collider->id() != b.collider->id() ? a.collider->id() < b.collider->id()
                                                : a.distance < b.distance;
  });
  hits.erase(std::unique(hits.begin(), hits.end(),
                         [](const Hit& a, const Hit& b) { return a.collider == b.collider; }),
             hits.end());
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider->id() < b.collider->id();
  });
}
}  // namespace

int World::Cast(const Vec3& origin, float radius, const Vec3& dirIn, float maxDistance,
                uint32_t mask, QueryTriggerInteraction q, bool firstOnly) {
  hits_.clear();
  Overlaps(origin, std::max(radius, 0.0f), mask, q);
  Vec3 dir = dirIn.Normalized();
  // A start inside a collider has no surface hit, so the normal faces back along the cast, or up
  // when there is no direction.
  for (Hit& h : hits_) h.normal = dir.SqrLength() > 0 ? -dir : Vec3::Up();
  // Must be taken before the cast appends, as it marks where the starting overlaps end.
  size_t inside = hits_.size();
  // An infinite or NaN distance becomes kMaxCast, and longer finite ones are cut to it.
  float length = std::isfinite(maxDistance) ? std::min(maxDistance, kMaxCast) : kMaxCast;
  // With no direction or no length, only the overlaps count. When one hit is enough, a starting
  // overlap settles it, since nothing is nearer than distance 0.
  if (dir.SqrLength() > 0 && length > 0 && !(firstOnly && inside > 0)) {
    CastFilter f{this, mask, q, &hits_, inside};
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    if (radius <= 0) {
      RayAll cb;
      cb.f = f;
      cb.from = from;
      cb.to = to;
      cb.length = length;
      world_->rayTest(from, to, cb);
    } else {
      SweepAll cb;
      cb.f = f;
      cb.length = length;
      btSphereShape sphere(radius);
      btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
      world_->convexSweepTest(&sphere, a, b, cb, 0);
    }
  }
  SortHits(hits_);
  return int(hits_.size());
}

bool World::Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask,
                    QueryTriggerInteraction q, Hit* out) {
  if (Cast(origin, 0, dir, maxDistance, mask, q, true) == 0) return false;
  if (out) *out = hits_[0];
  return true;
}

int World::RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask,
                      QueryTriggerInteraction q, Hit* out, int capacity) {
  // A negative capacity counts as zero. The result is the number copied, not the number found, and
  // out must have room for that many.
  int n = std::min(Cast(origin, 0, dir, maxDistance, mask, q, false), std::max(capacity, 0));
  std::copy(hits_.begin(), hits_.begin() + n, out);
  return n;
}

bool World::SphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance,
                       uint32_t mask, QueryTriggerInteraction q, Hit* out) {
  if (Cast(origin, radius, dir, maxDistance, mask, q, true) == 0) return false;
  if (out) *out = hits_[0];
  return true;
}

int World::SphereCastAll(const Vec3& origin, float radius, const Vec3& dir, float maxDistance,
                         uint32_t mask, QueryTriggerInteraction q, Hit* out, int capacity) {
  int n = std::min(Cast(origin, radius, dir, maxDistance, mask, q, false), std::max(capacity, 0));
  std::copy(hits_.begin(), hits_.begin() + n, out);
  return n;
}

int World::OverlapSphere(const Vec3& center, float radius, uint32_t mask, QueryTriggerInteraction q,
                         ColliderImpl** out, int capacity) {
  hits_.clear();
  Overlaps(center, radius, mask, q);
  // Here the sort mainly orders by id, because every overlap has distance 0.
  SortHits(hits_);
  int n = std::min(int(hits_.size()), std::max(capacity, 0));
  for (int i = 0; i < n; ++i) out[i] = hits_[i].collider;
  return n;
}

}  // namespace sr::phys

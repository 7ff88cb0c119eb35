// The physics world: Bullet set up for one thread and a fixed step, the layer matrix, and
// the contact and trigger pairs of each step.
#include "platform/physics/world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>

#include "platform/log/log.h"
#include "platform/physics/joint.h"

namespace sr::phys {

namespace {

// Contact points this close count as touching (Bullet keeps points a little apart).
constexpr btScalar kTouching = 0.005f;

// Compound children are judged one by one against the layer matrix.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* c0 = static_cast<const ColliderImpl*>(s0->getUserPointer());
  auto* c1 = static_cast<const ColliderImpl*>(s1->getUserPointer());
  // A shape that carries no collider is not subject to the matrix, so its pair is let through.
  if (!c0 || !c1) return true;
  return c0->world().PairAllowed(*c0, *c1);
}

// What the broadphase filter needs to know of one Bullet object, whether it is a whole body or a
// lone collider.
struct ObjectInfo {
  BodyImpl* body = nullptr;
  bool dynamic = false;
  bool trigger = false;
  uint32_t layers = 0;
};

// The user index tells what the user pointer holds: 1 a body, 2 a collider with its own object.
// Any other index leaves layers at 0, which the filter rejects. A body's mask gathers its enabled
// solid colliders, so layers 0 and 3 give binary 1001, that is 9; its triggers are left out
// because they are objects of their own.
ObjectInfo Classify(const btCollisionObject* o) {
  ObjectInfo info;
  if (o->getUserIndex() == 1) {
    auto* b = static_cast<BodyImpl*>(o->getUserPointer());
    info.body = b;
    info.dynamic = !b->settings().isKinematic;
    for (ColliderImpl* c : b->colliders())
      if (c->enabled() && !c->isTrigger()) info.layers |= 1u << c->layer();
  } else if (o->getUserIndex() == 2) {
    auto* c = static_cast<ColliderImpl*>(o->getUserPointer());
    info.body = c->body();
    info.dynamic = info.body && !info.body->settings().isKinematic;
    info.trigger = c->isTrigger();
    info.layers = 1u << c->layer();
  }
  return info;
}

}  // namespace

// Coarse test on whole objects. A body passes if any of its layers may meet the other side, and
// ChildPairAllowed then settles the single children of compounds.
struct World::Filter : btOverlapFilterCallback {
  World* world;
  explicit Filter(World* w) : world(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    ObjectInfo a = Classify(o0), b = Classify(o1);
    // This also keeps a body's own trigger objects from pairing with the body they follow.
    if (a.body && a.body == b.body) return false;
    if (!a.layers || !b.layers) return false;
    // Union of the matrix rows of a's layers. Testing one direction is enough because
    // SetLayerCollision keeps the matrix symmetric.
    uint32_t reach = 0;
    for (int l = 0; l < kLayerCount; ++l)
      if (a.layers & (1u << l)) reach |= world->matrix_[l];
    if (!(reach & b.layers)) return false;
    // Triggers need a body on one side; contacts need a dynamic body on one side.
    if (a.trigger || b.trigger) return a.body || b.body;
    // Two static or kinematic objects cannot push each other, so solid pairs of that kind are
    // dropped here and produce no contact events.
    return a.dynamic || b.dynamic;
  }
};

World::World() {
  // Built in dependency order: each later Bullet object keeps plain pointers to the earlier ones
  // and does not own them.
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  filter_ = std::make_unique<Filter>(this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setGravity(ToBt(gravity_));
  world_->getSolverInfo().m_numIterations = 10;
  // Same inputs, same results: no randomised constraint order.
  world_->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
  // Static objects get their bounds updated when moved, not every step.
  world_->setForceUpdateAllAabbs(false);
  // These two hooks are global to Bullet, not per world, which is why ChildPairAllowed finds its
  // world through the collider.
  gCompoundChildShapePairCallback = ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = ChildPairAllowed;
  for (uint32_t& row : matrix_) row = kAllLayers;
}

// Everything is detached before anything is freed: joints first, since they refer to bodies, then
// colliders, then the rigid bodies themselves.
World::~World() {
  for (auto& j : joints_) j->Tear();
  for (auto& c : colliders_) c->Unplug();
  for (auto& b : bodies_)
    if (b->inWorld_) world_->removeRigidBody(b->rb_.get());
  joints_.clear();
  colliders_.clear();
  bodies_.clear();
}

// Ids come from a counter shared with bodies and only grow, so appending keeps colliders_ sorted
// by id, as Find requires. The shape must be built before Plug puts it to use. A layer out of
// range is clamped, so -1 becomes 0.
ColliderImpl* World::CreateCollider(const ShapeDesc& d, const Pose& objectPose, const Vec3& scale,
                                    int layer, bool trigger, BodyImpl* body) {
  auto c = std::unique_ptr<ColliderImpl>(new ColliderImpl(this, nextId_++));
  c->desc_ = d;
  c->scale_ = scale;
  c->objectPose_ = objectPose;
  c->layer_ = std::clamp(layer, 0, kLayerCount - 1);
  c->trigger_ = trigger;
  c->body_ = body;
  if (body) body->colliders_.push_back(c.get());
  c->BuildShape();
  c->Plug();
  colliders_.push_back(std::move(c));
  return colliders_.back().get();
}

// Unplug comes first, while the collider still knows its body; then the body's plain pointer goes,
// and last the owning entry, which frees the collider.
void World::DestroyCollider(ColliderImpl* c) {
  if (!c) return;
  c->Unplug();
  if (c->body_) std::erase(c->body_->colliders_, c);
  std::erase_if(colliders_, [c](const auto& p) { return p.get() == c; });
}

BodyImpl* World::CreateBody(const Pose& p, const BodySettings& s) {
  bodies_.push_back(std::unique_ptr<BodyImpl>(new BodyImpl(this, nextId_++, p, s)));
  return bodies_.back().get();
}

// Joints on the body are torn and marked dead but stay in joints_, so pointers to them remain
// valid until DestroyJoint.
void World::DestroyBody(BodyImpl* b) {
  if (!b) return;
  for (auto& j : joints_) {
    if (j->own_ == b || j->connected_ == b) {
      j->Tear();
      if (j->own_ == b) j->own_ = nullptr;
      if (j->connected_ == b) j->connected_ = nullptr;
      j->dead_ = true;
    }
  }
  // A copy is walked so that detaching may change the body's own list without upsetting the loop.
  std::vector<ColliderImpl*> cols = b->colliders_;
  for (ColliderImpl* c : cols) {
    // The stored pose is read as relative to the body and turned into a world pose before
    // detaching, so the collider stays where it was. With no rotation, a body at x = 5 and a
    // collider at 1 give 6.
    Pose world = FromBt(b->rb().getWorldTransform() * ToBt(c->objectPose_));
    c->AttachTo(nullptr);
    c->SetObjectPose(world);
  }
  if (b->inWorld_) world_->removeRigidBody(b->rb_.get());
  // Flush would otherwise reach the freed body through this list.
  std::erase(dirtyBodies_, b);
  std::erase_if(bodies_, [b](const auto& p) { return p.get() == b; });
  aabbsDirty_ = true;
}

JointImpl* World::CreateJoint(BodyImpl* own, const Pose& ownPose, BodyImpl* connected,
                              const JointSettings& s) {
  // Pending shape and mass changes are applied first, so the joint is built on up-to-date bodies.
  Flush();
  joints_.push_back(std::unique_ptr<JointImpl>(new JointImpl(this, own, ownPose, connected, s)));
  joints_.back()->Build();
  return joints_.back().get();
}

void World::DestroyJoint(JointImpl* j) {
  if (!j) return;
  j->Tear();
  std::erase_if(joints_, [j](const auto& p) { return p.get() == j; });
}

void World::SetGravity(const Vec3& g) {
  gravity_ = g;
  world_->setGravity(ToBt(g));
  // Each body takes up the new gravity and is woken, since a sleeping one would go on resting as
  // if nothing had changed.
  for (auto& b : bodies_) {
    b->ApplyMassProps();
    b->WakeUp();
  }
}

bool World::GetLayerCollision(int a, int b) const {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
  return matrix_[a] & (1u << b);
}

// Both rows are written to keep the matrix symmetric: turning off (2, 5) clears bit 5 of row 2 and
// bit 2 of row 5.
void World::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) {
    LogError("physics: layer pair {} {} out of range", a, b);
    return;
  }
  // Leaving early on no change avoids re-entering every object into the broadphase.
  if (GetLayerCollision(a, b) == collide) return;
  if (collide) {
    matrix_[a] |= 1u << b;
    matrix_[b] |= 1u << a;
  } else {
    matrix_[a] &= ~(1u << b);
    matrix_[b] &= ~(1u << a);
  }
  // Pairs already found were judged under the old matrix.
  for (auto& body : bodies_) body->Refilter();
  for (auto& c : colliders_) {
    // Colliders with an object of their own are re-entered here; those in a body's compound were
    // covered by Refilter.
    if (c->object_) {
      c->Unplug();
      c->Plug();
    }
  }
}

bool World::PairAllowed(const ColliderImpl& a, const ColliderImpl& b) const {
  return a.enabled() && b.enabled() && (matrix_[a.layer()] & (1u << b.layer()));
}

// The index matters only for compounds. One outside the child list gives nullptr, and Gather skips
// such a point.
ColliderImpl* World::ColliderOf(const btCollisionObject* o, int childIndex) {
  const btCollisionShape* s = o->getCollisionShape();
  if (s->isCompound()) {
    auto* comp = static_cast<const btCompoundShape*>(s);
    if (childIndex < 0 || childIndex >= comp->getNumChildShapes()) return nullptr;
    s = comp->getChildShape(childIndex);
  }
  return static_cast<ColliderImpl*>(s->getUserPointer());
}

// Lets Gather resolve an object once per manifold instead of once per point. An empty compound
// gives nullptr too.
ColliderImpl* World::SingleColliderOf(const btCollisionObject* o) {
  const btCollisionShape* s = o->getCollisionShape();
  if (s->isCompound()) {
    auto* comp = static_cast<const btCompoundShape*>(s);
    if (comp->getNumChildShapes() != 1) return nullptr;
    s = comp->getChildShape(0);
  }
  return static_cast<ColliderImpl*>(s->getUserPointer());
}

ColliderImpl* World::Find(uint64_t id) const {
  // Colliders are kept in creation order, so ids are sorted.
  auto it = std::lower_bound(colliders_.begin(), colliders_.end(), id,
                             [](const auto& c, uint64_t v) { return c->id() < v; });
  return it != colliders_.end() && (*it)->id() == id ? it->get() : nullptr;
}

void World::Flush() {
  if (dirtyBodies_.empty()) return;
  std::vector<BodyImpl*> dirty;
  // Swapping first means a body marked dirty during a rebuild lands in the fresh list, not in the
  // one being walked.
  dirty.swap(dirtyBodies_);
  // Id order makes the rebuild order independent of who was marked first, and puts duplicates side
  // by side for unique: ids 7, 3, 7 become 3, 7.
  std::sort(dirty.begin(), dirty.end(), [](BodyImpl* a, BodyImpl* b) { return a->id() < b->id(); });
  dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
  for (BodyImpl* b : dirty) b->Rebuild();
  aabbsDirty_ = true;
}

// The order matters: changes are flushed, springs and bodies prepared, and sleepers woken before
// Bullet runs; Gather comes last because it reads the manifolds this step left behind.
void World::Step(float h) {
  Flush();
  for (auto& j : joints_) j->ApplySprings(h);
  for (auto& b : bodies_) b->BeforeStep(h);
  for (auto& j : joints_) j->WakeIfAnchorMoved();
  // With zero substeps Bullet takes one step of exactly h, instead of saving up time and
  // interpolating.
  world_->stepSimulation(h, 0, h);
  for (auto& b : bodies_) b->AfterStep();
  aabbsDirty_ = true;
  ++stepCount_;
  Gather();
}

// Works in four passes: collect touching points per pair, sort the records by id, merge records of
// the same pair, then compare with the last step's pairs to produce events_.
void World::Gather() {
  // One record per collider pair and manifold (a manifold holds one object pair, and its
  // points split into several collider pairs only for compound bodies).
  scratchEvents_.clear();
  int manifolds = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* man = dispatcher_->getManifoldByIndexInternal(m);
    const btCollisionObject* o0 = man->getBody0();
    const btCollisionObject* o1 = man->getBody1();
    // Records from this index on belong to the current manifold, so the search below stays short.
    // The same pair in another manifold gets a second record, merged later.
    size_t first = scratchEvents_.size();
    // Only a compound of several children needs each point's child index.
    ColliderImpl* single0 = SingleColliderOf(o0);
    ColliderImpl* single1 = SingleColliderOf(o1);
    for (int i = 0; i < man->getNumContacts(); ++i) {
      const btManifoldPoint& pt = man->getContactPoint(i);
      ColliderImpl* c0 = single0 ? single0 : ColliderOf(o0, pt.m_index0);
      ColliderImpl* c1 = single1 ? single1 : ColliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool trigger = c0->isTrigger() || c1->isTrigger();
      // Triggers need real contact or overlap, while solids may be slightly apart: a gap of 0.003
      // counts for a solid pair but not for a trigger.
      if (pt.getDistance() > (trigger ? btScalar(0) : kTouching)) continue;
      // The lower id always goes first, so a pair has the same key whichever way round Bullet
      // holds it.
      bool swap = c1->id() < c0->id();
      ColliderImpl* a = swap ? c1 : c0;
      ColliderImpl* b = swap ? c0 : c1;
      size_t k = first;
      while (k < scratchEvents_.size() && (scratchEvents_[k].a != a || scratchEvents_[k].b != b))
        ++k;
      if (k == scratchEvents_.size()) {
        scratchEvents_.emplace_back();
        scratchEvents_.back().a = a;
        scratchEvents_.back().b = b;
        scratchEvents_.back().trigger = trigger;
      }
      PairEventData& e = scratchEvents_[k];
      if (e.pointCount == 4) continue;
      ContactPointData& p = e.points[e.pointCount++];
      // Bullet's normal points from its B to its A. After a swap the second collider is Bullet's
      // A, so the point is taken from A and the normal is turned round.
      p.point = FromBt(swap ? pt.m_positionWorldOnA : pt.m_positionWorldOnB);
      p.normal = FromBt(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
      p.separation = float(pt.getDistance());
      p.impulse = float(pt.getAppliedImpulse());
    }
  }
  // Pairs in id order (ties by record order, so the result never depends on the sort).
  order_.clear();
  for (uint32_t i = 0; i < scratchEvents_.size(); ++i)
    order_.push_back({scratchEvents_[i].a->id(), scratchEvents_[i].b->id(), i});
  std::sort(order_.begin(), order_.end(), [](const PairKey& x, const PairKey& y) {
    return x.a != y.a ? x.a < y.a : (x.b != y.b ? x.b < y.b : x.index < y.index);
  });
  // Merge records of one pair (up to four points kept) and fill the pair's velocities.
  current_.clear();
  // Compacts order_ in place: out never passes i, so no unread key is overwritten. Keys (1,2),
  // (1,2), (1,5) leave out at 2.
  size_t out = 0;
  for (size_t i = 0; i < order_.size(); ++i) {
    PairEventData& src = scratchEvents_[order_[i].index];
    if (out > 0 && order_[out - 1].a == order_[i].a && order_[out - 1].b == order_[i].b) {
      PairEventData& d = scratchEvents_[order_[out - 1].index];
      d.trigger = d.trigger || src.trigger;
      for (int p = 0; p < src.pointCount && d.pointCount < 4; ++p)
        d.points[d.pointCount++] = src.points[p];
      continue;
    }
    order_[out++] = order_[i];
  }
  order_.resize(out);
  // Fills current_ in step with order_, so current_[j] and order_[j] name the same pair; the
  // comparison below relies on that.
  for (const PairKey& key : order_) {
    PairEventData& d = scratchEvents_[key.index];
    // Velocities as the bodies came into the step, before contacts changed them.
    Vec3 va = d.a->body() ? d.a->body()->velocityBeforeStep() : Vec3{};
    Vec3 vb = d.b->body() ? d.b->body()->velocityBeforeStep() : Vec3{};
    d.relativeVelocity = va - vb;
    current_.push_back({key.a, key.b, d.trigger});
  }

  // Compare with the pairs of the last step: enter, stay, exit. A pair whose collider
  // left the world ends with an exit if the collider still exists (disabled), silently if
  // it was destroyed.
  events_.clear();
  size_t i = 0, j = 0;
  auto key = [](const PairState& p) { return std::pair(p.a, p.b); };
  // pairs_ holds ids rather than pointers, so a destroyed collider is simply not found. An exit
  // carries no points and no velocity.
  auto exitOf = [&](const PairState& p) {
    ColliderImpl* a = Find(p.a);
    ColliderImpl* b = Find(p.b);
    if (!a || !b) return;
    PairEventData e;
    e.event = PairEvent::Exit;
    e.trigger = p.trigger;
    e.a = a;
    e.b = b;
    events_.push_back(e);
  };
  // Walks two sorted lists together. Last step (1,2), (1,5) and now (1,5), (3,4) give exit, stay,
  // enter, in that order.
  while (i < pairs_.size() || j < current_.size()) {
    if (j == current_.size() || (i < pairs_.size() && key(pairs_[i]) < key(current_[j]))) {
      exitOf(pairs_[i++]);
    } else if (i == pairs_.size() || key(current_[j]) < key(pairs_[i])) {
      PairEventData& d = scratchEvents_[order_[j++].index];
      d.event = PairEvent::Enter;
      events_.push_back(d);
    } else {
      PairEventData& d = scratchEvents_[order_[j].index];
      // A pair that changed between contact and trigger is closed as the old kind, then opened as
      // the new one.
      if (pairs_[i].trigger != current_[j].trigger) {
        exitOf(pairs_[i]);
        d.event = PairEvent::Enter;
      } else {
        d.event = PairEvent::Stay;
      }
      events_.push_back(d);
      ++i;
      ++j;
    }
  }
  // The current pairs become the reference for the next step; the old list's storage is reused as
  // scratch.
  pairs_.swap(current_);
}

}  // namespace sr::phys

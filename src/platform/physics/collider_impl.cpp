// Colliders: Bullet shapes from our descriptions, membership in a body or the world, and
// the closest point on a shape.
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/physics/world.h"

namespace sr::phys {

namespace {

// Turns a shape description, a scale and an object pose into a Bullet shape, and keeps that shape
// placed in the simulation. A solid collider on a body goes into the body's compound, while a
// trigger or a static collider gets a collision object of its own. Changes of shape, layer,
// trigger state, enabling or body run between Unplug and Plug, so that Bullet holds no pointer to
// a shape being replaced. SetObjectPose instead moves a plugged collider in place. Mesh shapes
// also leave behind triangles and planes, which ClosestPoint searches.
constexpr float kMeshMargin = 0.005f;

// Mirroring must not give a negative size, so box, sphere and capsule use this; mesh vertices take
// the signed scale instead.
Vec3 AbsScale(const Vec3& s) {
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// Closest point to p on triangle abc (Ericson, Real-Time Collision Detection 5.1.5).
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  // Tests the corners, then the edges, then falls through to the face; the dot products tell which
  // region p projects into.
  Vec3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = Vec3::Dot(ab, ap), d2 = Vec3::Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  Vec3 bp = p - b;
  float d3 = Vec3::Dot(ab, bp), d4 = Vec3::Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // With a=(0,0,0), b=(4,0,0), c=(0,4,0) and p=(1,-2,0), d1 is 4, d3 is -12 and vc is -128, so the
  // factor is 4/16 and the result (1,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vec3 cp = p - c;
  float d5 = Vec3::Dot(ab, cp), d6 = Vec3::Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Inside the face, va, vb and vc are unnormalised barycentric weights; a's share is whatever b
  // and c leave.
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

ColliderImpl::~ColliderImpl() = default;

// Call only while unplugged, since the old shape is freed here. Reads body_ as well as desc_ and
// scale_, because a body forces a mesh to be convex.
void ColliderImpl::BuildShape() {
  Vec3 s = AbsScale(scale_);
  triangles_.reset();
  hullTris_.clear();
  hullPlanes_.clear();
  std::unique_ptr<btCollisionShape> shape;
  switch (desc_.type) {
    case ShapeType::Box: {
      // The description holds full sizes and Bullet wants half extents: size (2,1,0.002) at scale
      // 1 gives (1,0.5,0.001), and then a margin of 0.0005.
      Vec3 h = Vec3::Scale(AbsScale(desc_.size), s) * 0.5f;
      // A zero size still yields a valid, very thin box.
      h = Vec3::Max(h, {1e-4f, 1e-4f, 1e-4f});
      auto box = std::make_unique<btBoxShape>(ToBt(h));
      // Bullet keeps the margin inside the box; keep it small for thin boxes.
      box->setMargin(std::min(0.04f, std::min({h.x, h.y, h.z}) * 0.5f));
      shape = std::move(box);
      break;
    }
    // A Bullet sphere has one radius, so the largest axis scale wins: radius 0.5 at scale (1,2,-3)
    // becomes 1.5.
    case ShapeType::Sphere:
      shape = std::make_unique<btSphereShape>(
          std::max(1e-4f, std::fabs(desc_.radius) * std::max({s.x, s.y, s.z})));
      break;
    case ShapeType::Capsule: {
      int axis = std::clamp(desc_.direction, 0, 2);
      float axial = s[axis];
      // Radius 0.5 and height 2 along y at scale (1,3,2) give across 2, r 1 and half 2*3*0.5-1=2.
      // Bullet's capsule height excludes the caps, so it is passed 4. A height below the diameter
      // gives half 0, a sphere.
      float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      float r = std::max(1e-4f, std::fabs(desc_.radius) * across);
      float half = std::max(0.0f, std::fabs(desc_.height) * axial * 0.5f - r);
      if (axis == 0)
        shape = std::make_unique<btCapsuleShapeX>(r, half * 2);
      else if (axis == 2)
        shape = std::make_unique<btCapsuleShapeZ>(r, half * 2);
      else
        shape = std::make_unique<btCapsuleShape>(r, half * 2);
      break;
    }
    case ShapeType::Mesh: {
      const MeshData* m = desc_.mesh.get();
      if (!m || m->vertices.empty()) {
        // No mesh (yet): a speck that hardly collides.
        shape = std::make_unique<btBoxShape>(btVector3(0.01f, 0.01f, 0.01f));
        break;
      }
      std::vector<Vec3> verts(m->vertices.size());
      for (size_t i = 0; i < verts.size(); ++i) verts[i] = Vec3::Scale(m->vertices[i], scale_);
      // Bullet's BVH triangle mesh is meant for static geometry, so any body, even for a trigger,
      // means a hull.
      bool convex = desc_.convex || body_ != nullptr;
      if (!desc_.convex && body_)
        LogWarning("physics: a triangle mesh on a moving body is used as its convex hull");
      if (convex) {
        btConvexHullComputer hull;
        hull.compute(&verts[0].x, sizeof(Vec3), int(verts.size()), 0, 0);
        auto shape_hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which recalcLocalAabb then does once for all
        // the points.
        for (int i = 0; i < hull.vertices.size(); ++i)
          shape_hull->addPoint(hull.vertices[i], false);
        shape_hull->recalcLocalAabb();
        shape_hull->setMargin(kMeshMargin);
        for (int f = 0; f < hull.faces.size(); ++f) {
          const btConvexHullComputer::Edge* e0 = &hull.edges[hull.faces[f]];
          Vec3 a = FromBt(hull.vertices[e0->getSourceVertex()]);
          const btConvexHullComputer::Edge* e = e0->getNextEdgeOfFace();
          Vec3 n;
          // Fans the face from corner a: a face v0 v1 v2 v3 gives v0 v1 v2 and v0 v2 v3, and the
          // walk ends at the edge that returns to v0.
          while (e->getTargetVertex() != e0->getSourceVertex()) {
            Vec3 b = FromBt(hull.vertices[e->getSourceVertex()]);
            Vec3 c = FromBt(hull.vertices[e->getTargetVertex()]);
            hullTris_.insert(hullTris_.end(), {a, b, c});
            // Tries the next fan triangle while the normal is still near zero, so three corners
            // almost in line at the start do not cost the face its plane.
            if (n.SqrLength() < kEpsilon) n = Vec3::Cross(b - a, c - a);
            e = e->getNextEdgeOfFace();
          }
          n = n.Normalized();
          if (n.SqrLength() > 0) hullPlanes_.push_back(btVector3(n.x, n.y, n.z) /*dir*/);
          // With w set to -n.a, the plane gives a signed distance: n=(0,1,0) through (0,2,0) has
          // w=-2, and the point (0,3,0) yields 1.
          if (n.SqrLength() > 0) hullPlanes_.back().setW(-Vec3::Dot(n, a));
        }
        shape = std::move(shape_hull);
      } else {
        // The BVH shape only points at this mesh, so it is kept in a member for as long as the
        // shape lives.
        triangles_ = std::make_unique<btTriangleMesh>();
        // An incomplete last triangle is ignored: 7 indices give 2 triangles.
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
          uint32_t ia = m->indices[i], ib = m->indices[i + 1], ic = m->indices[i + 2];
          if (ia >= verts.size() || ib >= verts.size() || ic >= verts.size()) {
            LogError("physics: mesh collider index out of range; triangle skipped");
            continue;
          }
          triangles_->addTriangle(ToBt(verts[ia]), ToBt(verts[ib]), ToBt(verts[ic]));
          // The triangles are kept for ClosestPoint, but without planes, because an open surface
          // has no inside.
          hullTris_.insert(hullTris_.end(), {verts[ia], verts[ib], verts[ic]});
        }
        if (triangles_->getNumTriangles() == 0) {
          LogError("physics: mesh collider without triangles; using a small box");
          triangles_.reset();
          shape = std::make_unique<btBoxShape>(btVector3(0.01f, 0.01f, 0.01f));
          break;
        }
        auto bvh = std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true);
        bvh->setMargin(kMeshMargin);
        shape = std::move(bvh);
      }
      break;
    }
  }
  shape->setUserPointer(this);
  shape_ = std::move(shape);
  // The offset is scaled here because the object pose carries no scale; the signed scale lets a
  // mirrored object mirror its centre too.
  Vec3 c = Vec3::Scale(desc_.center, scale_);
  shapeTransform_ = ToBt(objectPose_) * btTransform(btQuaternion::getIdentity(), ToBt(c));
}

// Also works on a disabled collider: Unplug does nothing, the shape is rebuilt, and Plug leaves it
// out.
void ColliderImpl::SetShape(const ShapeDesc& d, const Vec3& scale) {
  Unplug();
  desc_ = d;
  scale_ = scale;
  BuildShape();
  Plug();
}

void ColliderImpl::SetLayer(int layer) {
  layer = std::clamp(layer, 0, kLayerCount - 1);
  if (layer == layer_) return;
  Unplug();
  layer_ = layer;
  Plug();
}

void ColliderImpl::SetTrigger(bool t) {
  if (t == trigger_) return;
  // Must come before the flag changes, as Unplug reads trigger_ to decide whether the body has to
  // be rebuilt.
  Unplug();
  trigger_ = t;
  Plug();
}

// One sequence serves both directions, because Plug returns early when enabled_ is false.
void ColliderImpl::SetEnabled(bool e) {
  if (e == enabled_) return;
  Unplug();
  enabled_ = e;
  Plug();
}

void ColliderImpl::AttachTo(BodyImpl* b) {
  if (b == body_) return;
  // Runs while body_ is still the old body, so that one is rebuilt without this shape.
  Unplug();
  if (body_) std::erase(body_->colliders_, this);
  bool wasMesh = desc_.type == ShapeType::Mesh && !desc_.convex;
  body_ = b;
  if (body_) body_->colliders_.push_back(this);
  // A triangle mesh turns into its hull on a body and back when static.
  if (wasMesh || (desc_.type == ShapeType::Mesh && !desc_.convex)) BuildShape();
  Plug();
}

// The object pose is relative to the body when there is one and in world space otherwise. The
// transform is stored even while unplugged, ready for the next Plug.
void ColliderImpl::SetObjectPose(const Pose& p) {
  if (p == objectPose_) return;
  objectPose_ = p;
  Vec3 c = Vec3::Scale(desc_.center, scale_);
  shapeTransform_ = ToBt(objectPose_) * btTransform(btQuaternion::getIdentity(), ToBt(c));
  if (!plugged_) return;
  if (inCompound()) {
    // The compound is only marked and queued here, unlike in Unplug, which rebuilds at once
    // because the shape may be about to go.
    body_->shapeDirty_ = true;
    world_->dirtyBodies_.push_back(body_);
  } else if (object_) {
    object_->setWorldTransform(LiveTransform());
    object_->setInterpolationWorldTransform(object_->getWorldTransform());
    world_->bt().updateSingleAabb(object_.get());
  }
}

btTransform ColliderImpl::ShapeTransform() const {
  return shapeTransform_;
}

// For a body at (10,0,0) and a shape at (0,1,0), both unrotated, this gives (10,1,0).
btTransform ColliderImpl::LiveTransform() const {
  if (body_) return body_->rb().getWorldTransform() * shapeTransform_;
  return shapeTransform_;
}

void ColliderImpl::Unplug() {
  if (!plugged_) return;
  plugged_ = false;
  if (object_) {
    world_->bt().removeCollisionObject(object_.get());
    object_.reset();
  }
  if (body_ && !trigger_) {
    // At once: the body must not keep pointing at a shape about to change or go.
    body_->shapeDirty_ = true;
    body_->Rebuild();
  }
}

// Does nothing if already plugged, disabled or without a shape, so callers need not check.
void ColliderImpl::Plug() {
  if (plugged_ || !enabled_ || !shape_) return;
  plugged_ = true;
  if (inCompound()) {
    body_->shapeDirty_ = true;
    world_->dirtyBodies_.push_back(body_);
    return;
  }
  object_ = std::make_unique<btCollisionObject>();
  object_->setCollisionShape(shape_.get());
  object_->setUserPointer(this);
  object_->setUserIndex(2);
  int flags = 0;
  // Overlaps are still detected, but nothing is pushed.
  if (trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // A collider on a body that gets this far follows the body rather than being simulated, hence
  // kinematic and kept from falling asleep.
  if (body_) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    object_->setActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    object_->setActivationState(ISLAND_SLEEPING);
  }
  object_->setCollisionFlags(flags);
  object_->setWorldTransform(LiveTransform());
  object_->setInterpolationWorldTransform(object_->getWorldTransform());
  world_->bt().addCollisionObject(object_.get());
  world_->aabbsDirty_ = true;
}

Bounds ColliderImpl::WorldBounds() const {
  if (!shape_) return {objectPose_.position, {}};
  btVector3 mn, mx;
  shape_->getAabb(LiveTransform(), mn, mx);
  // Exact for boxes, spheres and capsules; hulls and meshes gain their small margin.
  return Bounds::FromMinMax(FromBt(mn), FromBt(mx));
}

// Works in the shape's own space and converts back. The transform has no scale, so distances stay
// true. A point inside a solid shape comes back unchanged.
Vec3 ColliderImpl::ClosestPoint(const Vec3& worldPoint) const {
  if (!shape_) return worldPoint;
  btTransform t = LiveTransform();
  Vec3 p = FromBt(t.invXform(ToBt(worldPoint)));
  Vec3 q = p;
  switch (desc_.type) {
    case ShapeType::Box: {
      Vec3 h = FromBt(static_cast<const btBoxShape*>(shape_.get())->getHalfExtentsWithMargin());
      q = {std::clamp(p.x, -h.x, h.x), std::clamp(p.y, -h.y, h.y), std::clamp(p.z, -h.z, h.z)};
      break;
    }
    case ShapeType::Sphere: {
      float r = float(static_cast<const btSphereShape*>(shape_.get())->getRadius());
      float l = p.Length();
      // Since r is positive, this test also keeps the division away from zero.
      if (l > r) q = p * (r / l);
      break;
    }
    case ShapeType::Capsule: {
      auto* cap = static_cast<const btCapsuleShape*>(shape_.get());
      int axis = cap->getUpAxis();
      float r = float(cap->getRadius()), half = float(cap->getHalfHeight());
      Vec3 seg;
      seg[axis] = std::clamp(p[axis], -half, half);
      Vec3 d = p - seg;
      float l = d.Length();
      // With half 2 and r 1 along y, p=(3,6,0) has its segment point at (0,2,0), so d=(3,4,0), l=5
      // and q=(0.6,2.8,0).
      if (l > r) q = seg + d * (r / l);
      break;
    }
    case ShapeType::Mesh: {
      // A triangle mesh has no planes, so it never counts as inside and its surface is searched.
      bool inside = !hullPlanes_.empty();
      for (const btVector3& pl : hullPlanes_) {
        if (pl.x() * p.x + pl.y() * p.y + pl.z() * p.z + pl.w() > 0) {
          inside = false;
          break;
        }
      }
      if (inside || hullTris_.empty()) break;
      float best = 1e30f;
      for (size_t i = 0; i + 2 < hullTris_.size(); i += 3) {
        Vec3 c = ClosestOnTriangle(p, hullTris_[i], hullTris_[i + 1], hullTris_[i + 2]);
        float d = (c - p).SqrLength();
        if (d < best) {
          best = d;
          q = c;
        }
      }
      break;
    }
  }
  return FromBt(t * ToBt(q));
}

}  // namespace sr::phys

/*
 * Casts one ray a frame from the newest bend, or from the start object while there is none, so a
 * rope gains at most one bend per LateUpdate and this code never takes one away.
 */
#include "web/rope.h"

#include "platform/physics/physics.h"

namespace sr {

// ---- Rope

void Rope::LateUpdate() {
  GameObject* a = startEnd.Get();
  GameObject* b = endEnd.Get();
  if (!a || !b) return;
  const Vec3 end = b->transform().position();
  const Vec3 from = wrapPoints.empty() ? a->transform().position() : wrapPoints.back();
  const Vec3 d = end - from;
  const float length = d.Length();
  if (length > 1e-4f) {
    RaycastHit hit;
    const Vec3 dir = d / length;
    Collider* endCollider = b->GetComponent<Collider>();
    if (Physics::Raycast(from, dir, &hit, length, static_cast<uint32_t>(wrapMask)) &&
        hit.collider && hit.collider.Get() != endCollider && hit.distance > 0.01f &&
        Vec3::Distance(hit.point, end) > 0.1f) {
      Collider* c = hit.collider.Get();
      // The bend is pushed out from the centre of the collider's object: a centre at x 0 and a hit
      // at x 1 give a bend at x 1.15 with the default offset.
      Vec3 away = hit.point - c->transform().position();
      away = away.SqrLength() > 1e-8f ? away.Normalized() : hit.normal;
      RopeWrapArgs args;
      args.wrapPoints.push_back(hit.point + away * wrapOffset);
      args.wrapped = &c->gameObject();
      const auto listeners = objectWrap;  // a listener may add or remove listeners
      for (const auto& fn : listeners) fn(*this, args);
      if (!args.cancel) wrapPoints.push_back(args.wrapPoints.front());
    }
  }
}

}  // namespace sr

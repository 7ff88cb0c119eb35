/*
 * Builds moves and turns that write the same pose to a transform and its rigid body. Without a
 * body the tweens fall back to the plain transform versions; with one, the body supplies the
 * current pose and both receive the new one.
 */
#include "characters/body_tweens.h"

#include "platform/core/core.h"
#include "platform/physics/physics.h"

namespace sr {

namespace {

// Returns a reference, so the same helper reads a component and assigns it.
float& Axis(Vec3& v, TweenAxis a) {
  return a == TweenAxis::X ? v.x : (a == TweenAxis::Y ? v.y : v.z);
}

}  // namespace

void PlaceBody(Transform& t, Rigidbody* body, const Vec3& position, const Quat& rotation) {
  t.SetPositionAndRotation(position, rotation);
  if (!body) return;
  body->MovePosition(position);
  body->MoveRotation(rotation);
}

Tween MoveBodyAxis(Transform& t, Rigidbody* body, TweenAxis axis, float value, float duration,
                   bool relative) {
  if (!body) {
    Tween tw = MoveAxis(t, axis, value, duration);
    return relative ? tw.SetRelative() : tw;
  }
  Ref<Rigidbody> rb(body);
  Transform* tr = &t;
  Vec3 start = body->position();
  // A relative move is fixed to an absolute end now: from 2 with value -0.5 it ends at 1.5.
  const float end = relative ? Axis(start, axis) + value : value;
  return Tweens()
      .To<float>(
          [rb, tr, axis] {
            Vec3 p = rb ? rb->position() : tr->position();
            return Axis(p, axis);
          },
          [rb, tr, axis](float v) {
            // Rereading the pose at each step keeps changes made meanwhile on the other two axes.
            Vec3 p = rb ? rb->position() : tr->position();
            Axis(p, axis) = v;
            tr->SetPosition(p);
            if (Rigidbody* b = rb.Get()) b->MovePosition(p);
          },
          end, duration)
      .SetTarget(TargetOf(t.gameObject()));
}

Tween RotateBody(Transform& t, Rigidbody* body, const Quat& rotation, float duration) {
  if (!body) return RotateTo(t, rotation, duration);
  Ref<Rigidbody> rb(body);
  Transform* tr = &t;
  return Tweens()
      .ToRotation([rb, tr] { return rb ? rb->rotation() : tr->rotation(); },
                  [rb, tr](Quat q) {
                    tr->SetRotation(q);
                    if (Rigidbody* b = rb.Get()) b->MoveRotation(q);
                  },
                  rotation, duration)
      .SetTarget(TargetOf(t.gameObject()));
}

}  // namespace sr

// Movement tweens of a person that move its rigid body as well as its transform: an
// interpolated body puts its own pose back on the transform when the next frame starts,
// so a tween of the transform alone would be undone. Internal to the module.
#pragma once

#include "platform/math/math.h"
#include "platform/tween/tween.h"

namespace sr {

class Rigidbody;
class Transform;

// World position along one axis; relative: by `value` from where the person is now.
Tween MoveBodyAxis(Transform& t, Rigidbody* body, TweenAxis axis, float value, float duration,
                   bool relative = false);
// World rotation by the shortest path.
Tween RotateBody(Transform& t, Rigidbody* body, const Quat& rotation, float duration);
// Places the person at once, body and transform.
void PlaceBody(Transform& t, Rigidbody* body, const Vec3& position, const Quat& rotation);

}  // namespace sr

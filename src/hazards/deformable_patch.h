// A finished web patch that works as a trampoline: an object that lands on it bends it and
// is thrown back up (a person flies, then falls freely again).
#pragma once

#include "platform/core/core.h"
#include "platform/tween/tween.h"

namespace sr {

class HookingObject;
class CurveDeformer;

class DeformablePatch : public Component {
 public:
  // ---- template settings
  float bounceForce = 10;
  float bendDeviation = 1.3f;  // the deformer's deviation at the deepest bend

  // ---- run-time
  int nItems = 0;
  Ref<HookingObject> lastItem;
  Tween bendTween;

  void OnCollisionEnter(const Collision& c) override;
  // What a touching hookable object does (the contact calls it).
  void Touched(HookingObject& item);
  CurveDeformer* deformer();

 private:
  Sequence Push(Ref<HookingObject> item);
};

}  // namespace sr

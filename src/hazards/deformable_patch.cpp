/*
 * A contact is traced to its hookable object, which bends the patch and, a moment later, is pushed
 * upward by a coroutine. The bend tween doubles as a lock: while it plays, another object is
 * counted and remembered but starts no second bend or push. lastItem filters repeated contacts
 * until Push clears it.
 */
#include "hazards/deformable_patch.h"

#include "characters/characters.h"
#include "objects/objects.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace sr {

CurveDeformer* DeformablePatch::deformer() {
  if (auto* d = GetComponent<CurveDeformer>()) return d;
  return gameObject().GetComponentInChildren<CurveDeformer>(true);
}

void DeformablePatch::OnCollisionEnter(const Collision& c) {
  GameObject* other = c.rigidbody ? &c.rigidbody->gameObject() : c.gameObject;
  if (!other) return;
  if (HookingObject* item = other->GetComponentInParent<HookingObject>(true)) Touched(*item);
}

void DeformablePatch::Touched(HookingObject& item) {
  if (lastItem.Get() == &item) return;
  ++nItems;
  // With no deformer the tween never becomes active, so the push still happens, just without a
  // bend.
  if (!(bendTween.IsActive() && bendTween.IsPlaying())) {
    if (CurveDeformer* d = deformer()) {
      Ref<CurveDeformer> ref(d);
      bendTween = To<float>(
                      *d, [ref] { return ref ? ref->maxDeviation : 0.0f; },
                      [ref](float v) {
                        if (ref) ref->maxDeviation = v;
                      },
                      bendDeviation, 0.25f)
                      .SetLoops(2, LoopType::Yoyo)
                      .SetEase(Ease::InOutSine);
    }
    StartSequence(Push(Ref<HookingObject>(&item)));
  }
  lastItem = Ref<HookingObject>(&item);
}

Sequence DeformablePatch::Push(Ref<HookingObject> item) {
  // The first yoyo leg takes 0.25 s, so the push comes just after the deepest bend.
  co_await WaitSeconds(0.26f);
  // The object may be gone by the time the patch throws it.
  HookingObject* o = item.Get();
  if (o && o->gameObject().activeInHierarchy()) {
    auto* person = o->gameObject().GetComponent<CharacterBehaviour>();
    if (person) person->SetHooked();
    // With bounceForce 10 a person gets an impulse of 10 and another object 50.
    if (Rigidbody* rb = o->rBody.Get() ? o->rBody.Get() : o->GetComponent<Rigidbody>())
      rb->AddForce(Vec3::Up() * (bounceForce * (person ? 1.0f : 5.0f)), ForceMode::Impulse);
    co_await WaitSeconds(0.1f);
    if (HookingObject* still = item.Get())
      if (auto* routine = still->gameObject().GetComponent<CharAnimationRoutine>())
        routine->SetFreeFall();
    co_await WaitSeconds(0.1f);
  }
  // Also reached when the object is gone or inactive; otherwise its next landing would be taken
  // for a repeat.
  lastItem = {};
}

}  // namespace sr

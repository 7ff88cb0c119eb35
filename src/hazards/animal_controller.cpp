/*
 * Runs an animal forwards in fixed steps once ScapeForwards has been called, optionally handing it
 * over to the phase's transform after a delay.
 */
#include "hazards/animal_controller.h"

#include "flow/flow.h"
#include "objects/objects.h"
#include "platform/anim/anim.h"
#include "platform/physics/physics.h"

namespace sr {

void AnimalController::ScapeForwards() {
  if (Animator* a = gameObject().GetComponentInChildren<Animator>()) a->SetBool("isRunning", true);
  if (unparentOnScape) StartSequence(Unparent());
  isScaping = true;
}

Sequence AnimalController::Unparent() {
  co_await WaitSeconds(unparentDelay);
  if (LevelView* phase = GetComponentInParent<LevelView>(true))
    transform().SetParent(&phase->transform(), true);
}

// A fixed distance per step. A webbed animal is carried by its webs, not its legs.
void AnimalController::FixedUpdate() {
  if (!isScaping) return;
  if (const HookingObject* h = gameObject().GetComponent<HookingObject>())
    if (!h->activeHooks.empty() || h->isSaved) return;
  // With the default moveSpeed of 0.1 a step is 0.01 units; elapsed time is not a factor, so the
  // physics rate sets the real speed.
  const Vec3 next = transform().position() + transform().forward() * (moveSpeed * 0.1f);
  // Only a non-kinematic body is moved through physics; otherwise the transform is set directly.
  if (Rigidbody* rb = gameObject().GetComponent<Rigidbody>(); rb && !rb->isKinematic())
    rb->MovePosition(next);
  else
    transform().SetPosition(next);
}

}  // namespace sr

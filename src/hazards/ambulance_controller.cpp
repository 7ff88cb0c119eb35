/*
 * Plays a timed door opening, then frees the stretcher into the physics world and pushes it along
 * x at each physics step until it is saved. OpenDoors sets strecherIsOut, which FixedUpdate waits
 * for.
 */
#include "hazards/ambulance_controller.h"

#include "flow/flow.h"
#include "objects/objects.h"
#include "platform/anim/anim.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"

namespace sr {

// This name hides the base class's sequence starter, hence the qualified call.
void AmbulanceController::StartSequence() {
  Component::StartSequence(OpenDoors());
}

Sequence AmbulanceController::OpenDoors() {
  co_await WaitSeconds(timeBeforeOpenDoors);
  ShakeSettings s;
  s.duration = 0.3f;
  s.strength = Vec3(0.05f, 0.05f, 0.05f);
  s.vibrato = 10;
  s.randomness = 90;
  ShakePosition(transform(), s);
  co_await WaitSeconds(0.2f);
  if (Animator* a = gameObject().GetComponentInChildren<Animator>()) a->SetTrigger("OpenDoors");
  Rigidbody* rb = strecher.Get();
  if (!rb) co_return;
  // Becomes a sibling of the ambulance, whose movement then no longer carries it.
  rb->transform().SetParent(transform().parent(), true);
  rb->SetKinematic(false);
  strecherIsOut = true;
}

void AmbulanceController::FixedUpdate() {
  Rigidbody* rb = strecher.Get();
  if (!strecherIsOut || !rb) return;
  if (const HookingObject* h = rb->gameObject().GetComponent<HookingObject>(); h && h->isSaved)
    return;
  GameManager* gm = GameManager::get();
  rb->WakeUp();  // a resting stretcher must feel the push
  if (gm && gm->areWePlaying) {
    rb->AddForce(Vec3(forceCompensation, 0, 0));
  } else {
    // Clearing the velocity at each step keeps the reversed push from building up speed.
    rb->SetVelocity(Vec3());
    rb->AddForce(Vec3(-forceCompensation, 0, 0));
  }
}

}  // namespace sr

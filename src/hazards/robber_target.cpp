/*
 * Lets an object be snatched and dropped again by moving it between parents and switching its
 * physics off and on. TakeObject hangs it under the taker as a kinematic body with its collider
 * disabled, and FreeObject undoes this and returns it to the parent recorded in Awake. Both call
 * MakeSadOwner while isInVictimsHands is still set, then clear that flag. The trigger callbacks
 * keep isInRobableArea current.
 */
#include "hazards/robber_target.h"

#include "platform/physics/physics.h"

namespace sr {

void RobberTarget::Awake() {
  Transform* parent = transform().parent();
  firstParent = parent ? Ref<GameObject>(&parent->gameObject()) : Ref<GameObject>();
  if (isInVictimsHands) {
    // A bag held at the start has no place to return to, so FreeObject leaves it without a parent.
    firstParent = {};
    if (Rigidbody* rb = gameObject().GetComponent<Rigidbody>()) {
      rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousSpeculative);
      rb->SetKinematic(true);
    }
  }
}

void RobberTarget::OnTriggerEnter(Collider& other) {
  if (other.CompareTag("RobArea")) isInRobableArea = true;
}
// Sets the flag again if FreeObject cleared it while the object still lies inside the area.
void RobberTarget::OnTriggerStay(Collider& other) {
  if (other.CompareTag("RobArea")) isInRobableArea = true;
}
void RobberTarget::OnTriggerExit(Collider& other) {
  if (other.CompareTag("RobArea")) isInRobableArea = false;
}

void RobberTarget::MakeSadOwner() {
  if (GameObject* o = owner.Get()) {
    // Terrified first: its scared bubble would otherwise cover the sad one about the bag.
    if (CharAnimationRoutine* r = o->GetComponent<CharAnimationRoutine>()) r->BeTerrified();
    if (EmojiBubbleController* b = EmojiBubbleController::get())
      b->SetEmojiOnCharacter(&o->transform(), EmojiBubbleController::Emotion::Sad);
  }
  // Raised even when the owner is gone.
  OnTargetRobbed.Invoke(this);
}

void RobberTarget::TakeObject(Transform* newParent) {
  isAlreadyRobbed = true;
  if (isInVictimsHands) MakeSadOwner();
  isInVictimsHands = false;
  transform().SetParent(newParent, true);
  MoveLocal(transform(), bagPositionInHand, 0.1f).SetEase(Ease::InSine);
  RotateLocal(transform(), bagRotationInHand, 0.1f).SetEase(Ease::InSine);
  if (Rigidbody* rb = gameObject().GetComponent<Rigidbody>()) {
    rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousSpeculative);
    rb->SetKinematic(true);
  }
  if (Collider* c = gameObject().GetComponent<Collider>()) c->SetEnabled(false);
}

void RobberTarget::FreeObject() {
  // The 0.1 s tweens from TakeObject would otherwise keep pulling the dropped object towards its
  // in-hand pose.
  KillTweens(gameObject());
  isAlreadyRobbed = false;
  GameObject* parent = firstParent.Get();
  transform().SetParent(parent ? &parent->transform() : nullptr, true);
  if (Rigidbody* rb = gameObject().GetComponent<Rigidbody>()) rb->SetKinematic(false);
  if (Collider* c = gameObject().GetComponent<Collider>()) c->SetEnabled(true);
  if (isInVictimsHands) MakeSadOwner();
  isInVictimsHands = false;
  OnObjectDropped.Invoke(this);
  isInRobableArea = false;
}

void RobberTarget::KillBehaviour() {
  Destroy(this);
}

}  // namespace sr

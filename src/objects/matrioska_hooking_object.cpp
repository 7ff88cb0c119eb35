/*
 * Carries a nested object inside its first parent as a kinematic trigger, then turns it into a
 * solid, moving body when it leaves that parent. Start records the parent and the local pose, and
 * FixedUpdate replays that pose until OnTriggerExit sets released. ActivateInsideObject can hang
 * the object under another one, whose velocity it takes over on release.
 */
#include "objects/objects.h"
#include "platform/physics/physics.h"

namespace sr {

void MatrioskaHookingObject::Start() {
  if (Transform* p = transform().parent()) firstParent = &p->gameObject();
  localPosition_ = transform().localPosition();
  localRotation_ = transform().localRotation();
  if (!boxCollider) boxCollider = gameObject().GetComponent<BoxCollider>();
  if (!rBody) rBody = gameObject().GetComponent<Rigidbody>();
  // As a trigger it can overlap the parent without being pushed out, and its exit can be detected.
  if (Collider* c = boxCollider.Get()) c->SetTrigger(true);
  if (Rigidbody* rb = rBody.Get()) {
    rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousSpeculative);
    rb->SetKinematic(true);
  }
}

void MatrioskaHookingObject::FixedUpdate() {
  // Inside its first parent until it is let go: the body follows the parent's pose.
  GameObject* first = firstParent.Get();
  Rigidbody* rb = rBody.Get();
  // The stored pose is relative to the first parent, so following stops once another parent takes
  // over.
  if (released || !first || !rb || !rb->isKinematic() ||
      transform().parent() != &first->transform())
    return;
  const Transform& p = first->transform();
  rb->MovePosition(p.TransformPoint(localPosition_));
  rb->MoveRotation(p.rotation() * localRotation_);
}

void MatrioskaHookingObject::ActivateInsideObject(GameObject* newParent) {
  grandParent = newParent;
  if (newParent) transform().SetParent(&newParent->transform(), true);
  gameObject().SetActive(true);
  if (HookingObject* h = gameObject().GetComponent<HookingObject>()) h->SetIgnoreHooks(false);
}

void MatrioskaHookingObject::OnTriggerExit(Collider& other) {
  GameObject* first = firstParent.Get();
  if (released || !first || &other.gameObject() != first) return;
  released = true;
  if (Collider* c = boxCollider.Get()) c->SetTrigger(false);
  if (Rigidbody* rb = rBody.Get()) {
    // Kinematic goes off before the velocity is set, because a kinematic body isn't driven by its
    // velocity.
    rb->SetKinematic(false);
    rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousSpeculative);
    if (GameObject* gp = grandParent.Get())
      if (Rigidbody* theirs = gp->GetComponent<Rigidbody>()) rb->SetVelocity(theirs->velocity());
  }
  std::vector<BoxCollider*> boxes;
  gameObject().GetComponentsInChildren(boxes, true);
  for (BoxCollider* b : boxes) b->SetEnabled(true);
}

}  // namespace sr

/*
 * Holds small helpers that save, slow or remove objects. The platform moves vertically towards an
 * objective, and its collision handler halts it at the first character, but only after GoAndSave
 * has set moving.
 */
#include "objects/objects.h"
#include "platform/physics/physics.h"

namespace sr {

void FinalSavingPlattform::GoAndSave(GameObject* objective) {
  moving = true;
  if (alreadyEntered || !objective) return;
  alreadyEntered = true;
  // Aims 0.31 below the objective: a height of 2 gives a target of 1.69.
  movement = MoveY(transform(), objective->transform().position().y - 0.31f, 0.8f);
}

void FinalSavingPlattform::OnCollisionEnter(const Collision& c) {
  // It stops under the first person it meets on its way.
  if (!moving || !c.gameObject || !c.rigidbody) return;
  HookingObject* h = c.gameObject->GetComponentInParent<HookingObject>();
  if (h && h->isCharacter) movement.Kill();
}

void SafeZoneTrigger::OnTriggerEnter(Collider& other) {
  if (HookingObject* h = other.gameObject().GetComponent<HookingObject>())
    h->SetObjectAsSaved(false);
}

void RigidbodySpeedLimiter::Awake() {
  rb = gameObject().GetComponent<Rigidbody>();
}

void RigidbodySpeedLimiter::FixedUpdate() {
  Rigidbody* body = rb.Get();
  if (!body) return;
  const Vec3 v = body->velocity();
  const float speed = v.Length();
  // Scales the whole vector to keep its direction: at speed 20 with a limit of 5, the factor is
  // 0.25.
  if (speed > maxSpeed && speed > 0) body->SetVelocity(v * (maxSpeed / speed));
}

void OutDestroyer::Update() {
  if (transform().position().y < kDepth && !gameObject().isDestroying()) Destroy(&gameObject());
}

}  // namespace sr

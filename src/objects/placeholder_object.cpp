/*
 * Swaps a placeholder for a real item in two steps. At creation an inactive copy is prepared, its
 * colliders are turned into triggers and the placeholder's settings and events are handed over; at
 * activation the copy is switched on, pushed and spun, while the placeholder stops taking webs.
 * The steps are linked by o.nestedObject, so activation without a prepared copy returns false. A
 * sequence makes the colliders solid again 0.85 s after activation.
 */
#include "objects/object_view.h"
#include "objects/objects.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"

namespace sr {

namespace {
void AllCollidersTrigger(GameObject& g, bool trigger) {
  std::vector<Collider*> colliders;
  g.GetComponentsInChildren(colliders, true);
  for (Collider* c : colliders) c->SetTrigger(trigger);
}
}  // namespace

void PlaceholderObject::PreInstantiateNestedObject(HookingObject& o) {
  const GameObject* source = nullptr;
  if (o.isTestingBlock) {
    // A testing block shows its own objects: the copy is of the placeholder itself.
    o.isTemplate = false;
    // isTemplate is already false here, so the copy made below starts with it false too.
    source = &o.gameObject();
  } else if (ItemsManager* items = ItemsManager::get()) {
    source = items->GetItemByWeight(static_cast<float>(o.objectWeight));
  }
  if (!source) {
    LogWarning("{}: no item of weight {}; the placeholder stays itself", o.name(), o.objectWeight);
    return;
  }
  // Set on the source itself, so later copies of the same item start with it as well.
  if (Rigidbody* rb = source->GetComponent<Rigidbody>())
    rb->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousSpeculative);
  GameObject* copy = Instantiate(*source, o.transform().position(), source->transform().rotation(),
                                 o.transform().parent());
  if (!copy) return;
  copy->SetActive(false);
  HookingObject* nested = copy->GetComponent<HookingObject>();
  if (!nested) {
    LogError("{}: the item {} has no HookingObject", o.name(), copy->name());
    Destroy(copy);
    return;
  }
  o.nestedObject = nested;
  if (Rigidbody* rb = copy->GetComponent<Rigidbody>(); rb && !o.isBoss) rb->SetKinematic(false);
  AllCollidersTrigger(*copy, true);
  nested->forceObjectsToFall = o.forceObjectsToFall;
  nested->fallWithPreviousObject = o.fallWithPreviousObject;
  nested->OnObjectLifted = o.OnObjectLifted;
  nested->OnObjectActivated = o.OnObjectActivated;
  // A zero force leaves the item its own force and mass. Otherwise the mass is copied too, so the
  // same impulse gives the item the speed the placeholder would have got.
  if (o.initialForce.SqrLength() > 0) {
    nested->initialForce = o.initialForce;
    if (Rigidbody* mine = o.rBody.Get())
      if (Rigidbody* theirs = nested->rBody.Get()) theirs->SetMass(mine->mass());
  }
}

bool PlaceholderObject::ActivateNestedObject(HookingObject& o) {
  HookingObject* copy = o.nestedObject.Get();
  if (!copy) return false;
  // The placeholder itself is empty from now on: webs, auto-aim and the bot pass it by.
  o.ignoreHooks = true;
  // The copy is in play from now on, as the placeholder would have been.
  copy->objectActivated = true;
  copy->gameObject().SetActive(true);
  GameManager* g = GameManager::get();
  if (g) g->AddToAutoAim(*copy);
  Rigidbody* rb = copy->rBody.Get();
  if (objview::HasMesh(*copy) && !o.isRearObject) {
    copy->isTemplate = false;
    if (rb)
      rb->AddRelativeTorque(
          {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)},
          ForceMode::Impulse);
  }
  if (g)
    g->StartSequence(DeactivateTrigger(Ref<HookingObject>(copy)));
  else
    copy->StartSequence(DeactivateTrigger(Ref<HookingObject>(copy)));
  if (g && g->currentLevelIndex != 0 && copy->gameObject().activeInHierarchy())
    copy->StartEmergencyTimer();
  if (rb) {
    const Vec3 t = copy->transform().up() * Random::Range(-0.005f, 0.005f) +
                   copy->transform().right() * Random::Range(-0.005f, 0.005f) +
                   copy->transform().forward() * Random::Range(-0.005f, 0.005f);
    rb->AddTorque(t, ForceMode::Impulse);
    // Scaled by gravity: an initialForce y of 2 under a gravity y of -10 gives an impulse of 20, a
    // speed change of 10 for a mass of 2.
    rb->AddForce(o.initialForce * std::fabs(Physics::gravity().y), ForceMode::Impulse);
  }
  return true;
}

void PlaceholderObject::ForceActivation(HookingObject& o) {
  if (HookVehicle* v = o.vehicleBehaviour()) v->StartVehicleActivation();
}

Sequence PlaceholderObject::DeactivateTrigger(Ref<HookingObject> duplicate) {
  // Comes before the wait, so a copy destroyed within the 0.85 s is not dereferenced afterwards.
  co_await StopWhenGone(duplicate);
  co_await WaitSeconds(0.85f);
  AllCollidersTrigger(duplicate->gameObject(), false);
}

}  // namespace sr

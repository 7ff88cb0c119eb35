/*
 * A scale tween grows the trigger from nothing, and contacts during that growth are passed to Hit,
 * which sorts people from other objects. growing_ opens and closes this window, and hit_ remembers
 * who was reached by the current wave.
 */
#include "hazards/explosion_shockwave.h"

#include "objects/objects.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"

namespace sr {

void ExplosionShockwave::Awake() {
  transform().SetLocalScale(Vec3(0, 0, 0));
}

void ExplosionShockwave::MakeShockwave(float s) {
  size = s;
  // Forgets the previous wave's victims, so a reused object can reach them again.
  hit_.clear();
  growing_ = true;
  transform().SetLocalScale(Vec3(0, 0, 0));
  Ref<GameObject> self(&gameObject());
  Scale(transform(), Vec3(s, s, s), 0.1f).SetEase(Ease::Linear).OnComplete([this, self] {
    // Tested before growing_ is touched, because the captured this is not valid once the object is
    // gone.
    if (!self) return;
    growing_ = false;
    self->SetActive(false);
  });
}

void ExplosionShockwave::OnTriggerEnter(Collider& other) {
  if (!growing_) return;
  GameObject* body = &other.gameObject();
  // The collider may sit on a child, so the search upward starts from the body that owns it.
  if (Rigidbody* rb = other.attachedRigidbody()) body = &rb->gameObject();
  if (HookingObject* obj = body->GetComponentInParent<HookingObject>(true)) Hit(*obj);
}

void ExplosionShockwave::Hit(HookingObject& obj) {
  // An object with several colliders is hit once.
  if (!hit_.insert(obj.serial()).second) return;
  if (obj.isCharacter) {
    // People take no webs, saved-state or force handling here; Explode is all they get.
    if (HookPerson* p = obj.characterController()) p->Explode();
    return;
  }
  obj.BreakAllHooks();
  // The base rule: a bomb reached by a wave is not set off by it.
  obj.HookingObject::TurnUnsafe();
  if (Rigidbody* rb = obj.rBody.Get() ? obj.rBody.Get() : obj.GetComponent<Rigidbody>())
    rb->AddExplosionForce(explosionForce, transform().position(), size, 0,
                          ForceMode::VelocityChange);
}

}  // namespace sr

/*
 * Turns touches into deaths or catches and prepares bodies and props at start. The trigger and
 * collision handlers look for a person around the touched object and call Explode on it. The
 * gorilla instead ties the person to itself and leaves a delayed loss running on the game manager.
 * The two Start methods work once on their own hierarchy, scaling ragdoll masses or moving a prop
 * under a bone.
 */
#include "characters/characters.h"

#include <algorithm>

#include "platform/anim/anim.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace sr {

// Tests each child before its descendants and finishes one branch before the next, so with
// duplicate names a deep match in an earlier branch beats a shallow one in a later branch. The
// root itself is not tested.
Transform* FindDescendant(Transform& root, const std::string& name) {
  if (name.empty()) return nullptr;
  for (Transform* child : root.children()) {
    if (child->gameObject().name() == name) return child;
    if (Transform* t = FindDescendant(*child, name)) return t;
  }
  return nullptr;
}

// ---- CharacterKiller

void CharacterKiller::Awake() {
  // Merges the single target into the list without a duplicate, because OnTriggerEnter looks only
  // at the list.
  if (target && std::find(allTargets.begin(), allTargets.end(), target) == allTargets.end())
    allTargets.push_back(target);
}

void CharacterKiller::OnTriggerEnter(Collider& other) {
  // An empty list switches the volume off, even with killEveryone set.
  if (allTargets.empty()) return;
  CharacterBehaviour* person = other.gameObject().GetComponentInParent<CharacterBehaviour>(true);
  if (!person) return;
  if (!killEveryone) {
    if (std::find(allTargets.begin(), allTargets.end(), Ref<CharacterBehaviour>(person)) ==
        allTargets.end())
      return;
    // Applies to listed people only: with killEveryone this test is skipped and a lifted person
    // dies too.
    if (dontKillIfSafe && person->liftedAtLeastOnce) return;
  }
  person->Explode();
}

// ---- CharacterDestroy, KillThemAll, CatKiller

void CharacterDestroy::OnCollisionEnter(const Collision& c) {
  if (!c.gameObject) return;
  if (CharacterBehaviour* person = c.gameObject->GetComponentInChildren<CharacterBehaviour>())
    person->Explode();
}

void KillThemAll::OnTriggerEnter(Collider& other) {
  if (CharacterBehaviour* person =
          other.gameObject().GetComponentInParent<CharacterBehaviour>(true))
    person->Explode();
}

void CatKiller::OnTriggerEnter(Collider& other) {
  const GameObject* c = cat.Get();
  if (!c) return;
  const Rigidbody* body = other.attachedRigidbody();
  // The cat may be the collider's own object or the body the collider belongs to, so a collider on
  // a child of the cat counts as well.
  if (&other.gameObject() == c || (body && &body->gameObject() == c)) OnCatKilled.Invoke();
}

// ---- RagdollCharacter

void RagdollCharacter::Start() {
  std::vector<Rigidbody*> bodies;
  gameObject().GetComponentsInChildren(bodies, true);
  for (Rigidbody* b : bodies) {
    // Multiplies the present mass, so proportions between the bones stay: with 0.1, masses 2 and 1
    // become 0.2 and 0.1.
    b->SetMass(b->mass() * multiplier);
    b->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
  }
}

// ---- the gorilla

void GorillaCharacterCatcher::OnCollisionEnter(const Collision& c) {
  if (!isAbleToCatch || !c.gameObject) return;
  // A hit on a limb's collider is traced to its body's object, where the HookingObject and the tag
  // are looked up.
  GameObject* other = c.rigidbody ? &c.rigidbody->gameObject() : c.gameObject;
  HookingObject* person = other->GetComponent<HookingObject>();
  if (!person || !other->CompareTag("Character")) return;
  // Cleared only once a person is confirmed, so bumping into scenery leaves the gorilla ready,
  // while later people are ignored.
  isAbleToCatch = false;
  person->attachToAnotherObject = attachmentHandler;
  person->followAttachedRotation = true;
  if (Animator* a = gameObject().GetComponentInChildren<Animator>()) {
    a->SetBool("isChestHit", !a->GetBool("isChestHit"));
    a->SetBool("isWalking", !a->GetBool("isWalking"));
  }
  if (HookVehicle* v = CharacterPartInParents<HookVehicle>(gameObject())) v->StopMovement();
  if (CharacterEffects* fx = FindCharacterEffects())
    if (GameObject* hearts = fx->BigHeartParticles()) {
      Transform* at =
          heartParticlesSpawnPoint ? &heartParticlesSpawnPoint->transform() : &transform();
      if (GameObject* copy =
              Instantiate(*hearts, at->position(), hearts->transform().rotation(), at)) {
        copy->SetActive(true);
        if (ParticleSystem* ps = copy->GetComponent<ParticleSystem>()) ps->Play();
      }
    }
  GameManager* m = GameManager::get();
  if (!m) return;
  if (auto* travel = dynamic_cast<CameraTravel*>(m->followCamera.Get()))
    travel->isTransitioning = false;
  // The phase index is copied now, at the catch, so the sequence can tell later whether play has
  // moved on.
  m->StartSequence(DelayedLoss(Ref<GameManager>(m), m->currentPhaseIndex));
}

Sequence GorillaCharacterCatcher::DelayedLoss(Ref<GameManager> manager, int phaseIndex) {
  // The uses of manager after the wait have no null check of their own and rely on this.
  co_await StopWhenGone(manager);
  co_await WaitRealSeconds(3);
  // A level decided meanwhile, or a later phase, is not this catch's to lose.
  if (manager->levelDecided || manager->currentPhaseIndex != phaseIndex) co_return;
  manager->EndGame(false);
}

// ---- props on bones

void CharacterItem::Start() {
  if (bone.empty()) return;
  // A person's prop, or one on any figure (the hero's hood).
  const Component* owner = gameObject().GetComponentInParent<CharacterBehaviour>(true);
  if (!owner) owner = gameObject().GetComponentInParent<Figure>(true);
  if (!owner) return;
  Transform* holder = FindDescendant(owner->transform(), bone);
  if (!holder || holder == transform().parent()) return;
  // The local pose is read before the parent changes and written back after it: a prop at (0, 0.2,
  // 0) under the person ends at (0, 0.2, 0) under the bone.
  const Vec3 p = transform().localPosition();
  const Quat r = transform().localRotation();
  transform().SetParent(holder, false);
  transform().SetLocalPositionAndRotation(p, r);
}

}  // namespace sr

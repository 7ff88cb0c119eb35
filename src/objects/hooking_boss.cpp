/*
 * Runs a boss from its entry to its exit: a looping camera shake, a straight fall for a meteor,
 * and a rise out of the scene once it is saved. InitBossBehaviour starts the tweens and keeps
 * their handles, and the later methods end them through those handles. While a meteor falls,
 * FixedUpdate searches for the floor with a ray and reports it through OnContactWith, the same
 * entry a collision uses. The retracting flag ends that search and protects the rise from
 * KillBossMovement.
 */
#include "objects/object_view.h"
#include "objects/objects.h"
#include "platform/physics/physics.h"

namespace sr {

namespace {
ShakeSettings CameraShake(float duration, float strength, bool fadeOut) {
  ShakeSettings s;
  s.duration = duration;
  s.strength = {strength, strength, strength};
  s.vibrato = 20;
  s.randomness = 90;
  s.fadeOut = fadeOut;
  return s;
}
}  // namespace

HookingObject* HookingBoss::boss() {
  return gameObject().GetComponent<HookingObject>();
}

void HookingBoss::Awake() {
  if (HookingObject* o = boss()) o->isBoss = true;
}

void HookingBoss::InitBossBehaviour(HookingObject& o) {
  // Integer division: a weight of 50 shows 5 and 55 shows 5 too. Ten is also the weight AddHook
  // adds per web.
  objview::ShowBossNumber(o, std::to_string(o.objectWeight / 10));
  o.isTemplate = false;
  if (Collider* c = o.objCollider.Get()) {
    c->SetTrigger(false);
    c->SetEnabled(true);
  }
  if (o.bossIsMeteor) {
    // The vector is an offset from the current position, and with SetSpeedBased the third argument
    // is units per second, not a duration: at speed 4 the 20 units take 5 seconds.
    bossTweenMovement =
        Move(transform(), {0, -20, 0}, o.speed).SetRelative().SetSpeedBased().SetEase(Ease::Linear);
  }
  if (GameManager* g = GameManager::get()) g->AddToAutoAim(o);
  if (GameObject* cam = objview::MainCameraObject()) {
    bossShakeTween = ShakePosition(cam->transform(), CameraShake(0.5f, 0.075f, false))
                         .SetEase(Ease::Linear)
                         .SetLoops(-1, LoopType::Yoyo)
                         .SetDelay(1.5f);
  }
}

void HookingBoss::FixedUpdate() {
  // A kinematic body gets no contacts from the static floor: look for it under the boss.
  HookingObject* o = boss();
  // Killing the fall makes IsActive false, so the search stops after the floor has been reported.
  if (!o || !bossTweenMovement.IsActive() || retracting || !o->bossIsMeteor ||
      !gameObject().CompareTag("DestroysCharacter"))
    return;
  // yMargin is the half height that IsOutOfScreen measures; while it is still 0, half a unit
  // stands in. The extra 0.05 takes the ray just past the underside: 1.2 gives a reach of 1.25.
  const float reach = (o->yMargin > 0 ? o->yMargin : 0.5f) + 0.05f;
  RaycastHit hits[8];
  const int n = Physics::RaycastNonAlloc(transform().position(), {0, -1, 0}, hits, 8, reach,
                                         kDefaultRaycastLayers, QueryTriggerInteraction::Ignore);
  // Something other than the floor may lie on the ray, so the hits are searched by tag instead of
  // taking the first.
  for (int i = 0; i < n; ++i) {
    Collider* c = hits[i].collider.Get();
    if (c && c->gameObject().CompareTag("Floor")) {
      o->OnContactWith(c->gameObject());
      return;
    }
  }
}

void HookingBoss::OnDisable() {
  // The endless shake must never outlive the boss.
  bossShakeTween.Kill();
}

void HookingBoss::MeteorTouchedFloor(HookingObject& o) {
  objview::HideNumberText(o);
  bossTweenMovement.Kill();
}

void HookingBoss::KillBossMovement(HookingObject&) {
  // During a retract the same handle holds the rise, which a late floor contact must not stop.
  if (!retracting) bossTweenMovement.Kill();
}

void HookingBoss::StartBossRetract(HookingObject& o) {
  if (retracting) return;
  // Set before the sequence starts, so a second save cannot start a second rise.
  retracting = true;
  bossTweenMovement.Kill();
  StartSequence(RetractBoss(Ref<HookingObject>(&o)));
}

Vec3 HookingBoss::RetractTarget(const HookingObject& o) {
  Vec3 p = o.transform().position();
  // Newest web first, skipping those already gone; with none left the boss's own position is used.
  // A web origin at height 3 gives a target height of 12, with x brought to 0.
  for (auto it = o.activeHooks.rbegin(); it != o.activeHooks.rend(); ++it)
    if (const WebHook* w = it->Get()) {
      p = w->OriginPosition();
      break;
    }
  return {0, 4 * p.y, p.z};
}

Sequence HookingBoss::RetractBoss(Ref<HookingObject> self) {
  // Ends the sequence once the boss is gone, which is why self.Get() is used below without a null
  // check.
  co_await StopWhenGone(self);
  HookingObject* o = self.Get();
  if (GameManager* g = GameManager::get())
    if (LevelView* phase = g->currentPhase.Get())
      for (const Ref<LevelCharacter>& c : phase->levelCharacters)
        if (LevelCharacter* person = c.Get()) person->ShowFinalCharacterParticles();
  const int suspended = LayerMask::NameToLayer("SuspendedObject");
  // An unknown layer name gives -1, which is no valid layer.
  if (suspended >= 0) gameObject().SetLayer(suspended);
  objview::HideNumberText(*o);
  co_await WaitSeconds(0.1f);
  o = self.Get();
  // As a trigger the boss passes through what is above it, and as a kinematic body it leaves its
  // motion to the tween.
  if (Collider* c = o->objCollider.Get()) c->SetTrigger(true);
  if (Rigidbody* rb = o->rBody.Get()) rb->SetKinematic(true);
  // An incremental loop starts each round where the last one ended, so the boss keeps rising past
  // the first target.
  bossTweenMovement = Move(transform(), RetractTarget(*o), 3 * bossSpeedAfterSave)
                          .SetSpeedBased()
                          .SetEase(Ease::InSine)
                          .SetLoops(-1, LoopType::Incremental);
  // Ended before the final shake starts, otherwise two shakes would move the same camera.
  bossShakeTween.Kill();
  if (GameObject* cam = objview::MainCameraObject()) {
    // Not kept: it plays out even when the boss is gone before it ends.
    ShakePosition(cam->transform(), CameraShake(0.75f, 1, true)).SetEase(Ease::OutQuad);
  }
  if (GameObject* trail = o->bossTrail.Get()) ScaleAxis(trail->transform(), TweenAxis::X, -1, 0.1f);
  co_await NextFrame();
}

}  // namespace sr

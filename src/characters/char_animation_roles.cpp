// The roles a person can play in a phase: runners, attackers, robbers, gunmen and the
// end-of-phase sprint. The rest of the routine is in char_animation_routine.cpp.
#include <cmath>

#include "characters/body_tweens.h"
#include "characters/characters.h"
#include "platform/anim/anim.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"

namespace sr {

namespace {

// Uses the enumerator's own integer as a factor, so the numbers given to MoveDirection decide the
// sign and size of the steps, casts and displacements in this file.
float Sign(MoveDirection d) {
  return static_cast<float>(static_cast<int>(d));
}

// Both casts of a runner look a quarter of the sideways detector ahead.
constexpr float kRunnerCastLength = CharAnimationRoutine::sidesDetectorMargin * 0.25f;
// Comes to 0.125 units above the person's position.
constexpr float kRunnerCastHeight = 0.25f * 0.5f;

}  // namespace

// The bag is stored as a Component and cast across to its RobbableTarget side; the result is null
// when nothing is held or the object is gone.
RobbableTarget* CharAnimationRoutine::robbedTarget() const {
  return dynamic_cast<RobbableTarget*>(robbedObject.Get());
}

// ---- activation

void CharAnimationRoutine::Activate() {
  // Already hanging from a web: the role waits (a runner runs again when it lands).
  if (haunterCharacter && !isFlying) StartHaunt();
  if (displaceAndShoot && !isFlying) StartDisplaceAndShoot();
  if (!haunterCharacter && !displaceAndShoot && !isBadGuy) {
    if (Rigidbody* body = rb_.Get()) body->SetKinematic(false);
    // Passengers leave the vehicle's hierarchy so they no longer ride with it.
    if (seat_)
      if (GameManager* m = gm(); m && m->currentPhase)
        transform().SetParent(&m->currentPhase->transform(), true);
  }
  // Runners have RunningSequence and smart people have the state loop from Start, so the movement
  // list is played for the others, gunmen included. An empty list does nothing.
  if (!isSmartCharacter && !haunterCharacter && gameObject().activeInHierarchy())
    StartSequence(SequencedActions());
}

// ---- runners

void CharAnimationRoutine::StartHaunt() {
  if (Rigidbody* body = rb_.Get()) body->SetKinematic(false);
  if (!gameObject().activeInHierarchy()) return;
  // The previous run is stopped first; two sequences at once would both move the body and double
  // its speed.
  runningRoutine.Stop();
  runningRoutine = StartSequence(RunningSequence());
}

Sequence CharAnimationRoutine::RunningSequence() {
  // A good runner waits for the camera to come near; a bad one runs at once.
  co_await WaitUntil([this] {
    if (isBadGuy) return true;
    GameManager* m = gm();
    const float offset = hookingObject() ? hookingObject()->cameraActivationOffset : 0.0f;
    // A higher offset starts the run earlier: for a person at x 10 the camera must pass 10.75 with
    // offset 0, but 8.75 with offset 2.
    return m && m->CameraX() > transform().position().x + 0.75f - offset;
  });
  isHaunting = true;
  if (Animator* a = animator_.Get()) {
    if (isDrivingMotorcycle)
      a->SetBool("Happy idle", true);
    else
      a->SetBool(runningHash_, true);
  }
  RotateByDirection(static_cast<int>(direction));
  while (isHaunting) {
    co_await WaitFixedStep();
    // Landing, being lifted or the end of the phase can clear isHaunting during the wait, so it is
    // tested again before the body is moved.
    if (!isHaunting) break;
    // During the tutorial the sequence stays alive but takes no step, so the run resumes by itself
    // afterwards.
    if (doingTutorial) continue;
    const Vec3 step = rightVector * Sign(direction) * Time::FixedDeltaTime() * panicRunSpeed * 1.2f;
    if (Rigidbody* body = rb_.Get())
      body->MovePosition(body->position() + step);
    else
      transform().SetPosition(transform().position() + step);
    if (isBadGuy) VictimSearch();
    // VictimSearch may just have ended the run, in which case no bag is taken in the same step.
    if (isRobber && isHaunting) BagSearch();
  }
}

// ---- attackers

void CharAnimationRoutine::VictimSearch() {
  // Sweeps a sphere ahead of a bad runner and robs each good person found, then stops the run and
  // idles if there was at least one. The parent lookup is there because the collider hit may sit
  // on a child of the person.
  const Vec3 origin = transform().position() + upVector * kRunnerCastHeight;
  const Vec3 dir = rightVector * Sign(direction);
  const int n = Physics::SphereCastNonAlloc(origin, detectorRadius, dir, attackHits.data(),
                                            static_cast<int>(attackHits.size()), kRunnerCastLength);
  bool robbed = false;
  // Only the hits this cast returned: older entries belong to earlier casts.
  for (int i = 0; i < n; ++i) {
    const Collider* c = attackHits[static_cast<size_t>(i)].collider.Get();
    if (!c || IsOwnCollider(c)) continue;
    CharAnimationRoutine* victim = c->gameObject().GetComponentInParent<CharAnimationRoutine>(true);
    if (!victim || victim == this || victim->isBadGuy) continue;
    victim->GetRobbed();
    robbed = true;
  }
  if (!robbed) return;
  isHaunting = false;
  SetIdle();
}

// Being robbed ends the game. The run flag is cleared so that a victim who was running stops too;
// BeTerrified then has no effect on someone already flying or terrified.
void CharAnimationRoutine::GetRobbed() {
  if (GameManager* m = gm()) m->EndGame(false, false);
  isHaunting = false;
  BeTerrified();
}

// ---- robbers

void CharAnimationRoutine::BagSearch() {
  const int cap = static_cast<int>(robbingHits.size());
  int n;
  // The improved search sweeps straight down from the person's position with its own distance,
  // while the other looks ahead along the running direction with the same height and length as
  // VictimSearch.
  if (improvedRobbingSphereCast) {
    n = Physics::SphereCastNonAlloc(transform().position(), robbingTargetDetectorRadius,
                                    Vec3::Down(), robbingHits.data(), cap,
                                    improvedRobbingTargetDistance);
  } else {
    const Vec3 origin = transform().position() + upVector * kRunnerCastHeight;
    n = Physics::SphereCastNonAlloc(origin, robbingTargetDetectorRadius,
                                    rightVector * Sign(direction), robbingHits.data(), cap,
                                    kRunnerCastLength);
  }
  for (int i = 0; i < n; ++i) {
    const Collider* c = robbingHits[static_cast<size_t>(i)].collider.Get();
    if (!c || IsOwnCollider(c)) continue;
    RobbableTarget* bag = CharacterPartInParents<RobbableTarget>(c->gameObject());
    if (!bag || robberAlreadyRobbed || bag->isAlreadyRobbed) continue;
    TakeBag(*bag, *dynamic_cast<Component*>(bag));
    const MoveDirection before = direction;
    // Turning round wins over going to the far side. The far side is judged from x 0: at x -3 the
    // robber heads Right, at 3 Left, and may thus keep its direction.
    if (turnAroundWhenRobbed)
      direction = direction == MoveDirection::Right ? MoveDirection::Left : MoveDirection::Right;
    else if (goToFarLimiWhenRobbed)
      direction = transform().position().x < 0 ? MoveDirection::Right : MoveDirection::Left;
    if (direction != before) {
      // The half turn is added to the current rotation. RunningSequence reads direction at each
      // step, so the run reverses at the next one while the body is still turning.
      Quat turned = transform().rotation() * Quat::Euler(0, 180, 0);
      if (rotationTween.IsActive()) rotationTween.Kill();
      rotationTween = RotateBody(transform(), rb_.Get(), turned, 0.2f).SetEase(Ease::InSine);
    }
    // One bag ends the search, even if the cast returned more.
    return;
  }
}

// Both parameters are the same object seen through two types. It is remembered for
// FreeRobbingTarget, attached to the hand or, without a hand placeholder, to the person, and its
// component is disabled until it is freed.
void CharAnimationRoutine::TakeBag(RobbableTarget& bag, Component& component) {
  robbedObject = Ref<Component>(&component);
  CharacterBehaviour* b = behaviour();
  GameObject* hand = b ? b->handItemPlaceHolder.Get() : nullptr;
  bag.TakeObject(hand ? &hand->transform() : &transform());
  robberAlreadyRobbed = true;
  component.SetEnabled(false);
}

void CharAnimationRoutine::RobTarget(GameObject* bagObject) {
  RobbableTarget* bag = bagObject ? CharacterPartInParents<RobbableTarget>(*bagObject) : nullptr;
  // Unlike BagSearch, this direct request also requires the bag to be inside its robbable area.
  if (!bag || bag->isAlreadyRobbed || !bag->isInRobableArea) return;
  TakeBag(*bag, *dynamic_cast<Component*>(bag));
}

void CharAnimationRoutine::FreeRobbingTarget() {
  // Cleared before the bag is looked up, so the robber may take another one even if the old bag no
  // longer exists.
  robberAlreadyRobbed = false;
  Component* c = robbedObject.Get();
  RobbableTarget* bag = robbedTarget();
  if (!c || !bag) return;
  c->SetEnabled(true);
  bag->FreeObject();
}

// ---- gunmen

void CharAnimationRoutine::StartDisplaceAndShoot() {
  TellCharacterSounds([](CharacterSounds& s) { s.PlayCharacterBad(); });
  Animator* a = animator_.Get();
  if (displacement != 0) {
    movingDirection = displacement > 0 ? 1 : -1;
    if (a) a->SetBool(walkingHash_, true);
    // Displacement is measured relative to direction, so a negative one walks the other way. The
    // turn and the walk below apply the same factor and therefore agree.
    RotateByDirection(movingDirection * static_cast<int>(direction));
    walkTween = MoveBodyAxis(transform(), rb_.Get(), TweenAxis::X, displacement * Sign(direction),
                             0.35f, true)
                    .SetEase(Ease::InSine)
                    .OnComplete([this] {
                      // A gunman lifted or disarmed during the walk must not begin to aim when the
                      // tween completes.
                      if (isFlying || disarmed) return;
                      if (Animator* an = animator_.Get()) {
                        an->SetBool(walkingHash_, false);
                        an->SetBool("Aiming", true);
                      }
                      if (gameObject().activeInHierarchy()) aimRoutine = StartSequence(Aim());
                    });
    return;
  }
  if (a) {
    a->SetBool(walkingHash_, false);
    a->SetBool("Aiming", true);
  }
  if (gameObject().activeInHierarchy()) aimRoutine = StartSequence(Aim());
}

Sequence CharAnimationRoutine::Aim() {
  GameObject* targetObj = target.Get();
  CharacterBehaviour* b = behaviour();
  if (!targetObj || !b) co_return;
  Ref<GameObject> weapon = b->weapons.empty() ? Ref<GameObject>() : b->weapons.front();
  // Face the target while aiming.
  const float side = targetObj->transform().position().x - transform().position().x;
  RotateByDirection(side >= 0 ? 1 : -1);
  co_await WaitSeconds(Random::Range(0.0f, 0.1f));
  float aimTime = waitToShoot ? countdownToShoot : Random::Range(1.4f, 1.6f);
  while (aimTime > 0) {
    // The target is looked up again in each frame because it may disappear during the countdown;
    // the weapon then keeps its last aim.
    GameObject* t = target.Get();
    if (GameObject* w = weapon.Get(); w && t)
      w->transform().LookAt(t->transform().position() + t->transform().up() * 0.35f);
    aimTime -= Time::DeltaTime();
    co_await NextFrame();
  }
  if (isFlying) co_return;
  TellCharacterSounds([](CharacterSounds& s) { s.PlayShoot(); });
  if (CharacterEffects* fx = FindCharacterEffects()) {
    const GameObject* w = weapon.Get();
    const Transform& at = w ? w->transform() : transform();
    fx->MakeShootFX(at.position() + at.forward() * 0.25f);
  }
  co_await WaitSeconds(0.05f);
  // A second flight check after the short delay: someone lifted within these 0.05 seconds has
  // already made the shot's sound and flash, but the target is spared.
  if (isFlying) co_return;
  if (GameObject* t = target.Get())
    if (CharacterBehaviour* victim = t->GetComponent<CharacterBehaviour>()) victim->Explode();
  OnCharacterShoot.Invoke(this);
}

void CharAnimationRoutine::Disarm() {
  // Has to be read before the two stops below, which would make it false. It tells a gunman caught
  // while walking or aiming from one who has already fired.
  const bool armed = walkTween.IsActive() || aimRoutine.IsRunning();
  if (walkTween.IsActive()) walkTween.Kill();
  aimRoutine.Stop();
  // After the shot the weapon stays in the hand; it falls only the first time.
  if (disarmed || !armed) return;
  disarmed = true;
  CharacterBehaviour* b = behaviour();
  GameObject* weapon = b && !b->weapons.empty() ? b->weapons.front().Get() : nullptr;
  if (!weapon) return;
  Transform* parent = transform().parent();
  weapon->transform().SetParent(parent ? parent->parent() : nullptr, true);
  // Out of the gunman's own box first: a collider born inside it would throw him away.
  Vec3 ahead = transform().forward();
  ahead.y = 0;
  // With the height removed, a gunman facing straight up or down has no forward left, so the
  // weapon goes to the +X side instead.
  ahead = ahead.SqrLength() > 0 ? ahead.Normalized() : Vec3{1, 0, 0};
  weapon->transform().SetPosition(transform().position() + ahead * 0.45f + upVector * 0.6f);
  Rigidbody& body = weapon->GetComponent<Rigidbody>() ? *weapon->GetComponent<Rigidbody>()
                                                      : weapon->AddComponent<Rigidbody>();
  body.SetMass(0.05f);
  if (!weapon->GetComponent<BoxCollider>())
    weapon->AddComponent<BoxCollider>().SetSize({0.1f, 0.1f, 0.3f});
  body.AddTorque({Random::Range(-200.0f, 200.0f), Random::Range(-200.0f, 200.0f),
                  Random::Range(-200.0f, 200.0f)});
}

// ---- the end of the phase

void CharAnimationRoutine::OnPhaseOver() {
  if (runOutOfSceneAtEnd) {
    if (!isFlying && gameObject().activeInHierarchy()) {
      runningRoutine.Stop();
      isHaunting = false;
      sprintRoutine.Stop();
      sprintRoutine = StartSequence(Sprint());
    }
    // A sprinter that was no runner loses its colliders and turns kinematic, so nothing blocks its
    // way out; Sprint still moves it through MovePosition.
    if (!haunterCharacter) {
      gameObject().SetLayer(LayerMask::NameToLayer("NotPickableInteractive"));
      std::vector<Collider*> colliders;
      gameObject().GetComponentsInChildren(colliders, true);
      for (Collider* c : colliders) c->SetEnabled(false);
      if (Rigidbody* body = rb_.Get()) {
        body->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousSpeculative);
        body->SetKinematic(true);
      }
    }
    return;
  }
  if (haunterCharacter) {
    // A good runner stops and idles, while a bad one is left running after the phase ends.
    if (!isBadGuy) {
      runningRoutine.Stop();
      isHaunting = false;
      SetIdle();
    }
    return;
  }
  if (isBadGuy) return;
  if (CharacterBehaviour* b = behaviour()) b->ShowFinalCharacterParticles(!isFlying);
}

Sequence CharAnimationRoutine::Sprint() {
  HookingObject* h = hookingObject();
  if (h) h->isTemplate = false;
  const float yaw = direction == MoveDirection::Right ? 90.0f : -90.0f;
  if (rotationTween.IsActive()) rotationTween.Kill();
  rotationTween = RotateBody(transform(), rb_.Get(), Quat::Euler(0, yaw, 0), 0.15f);
  if (Animator* a = animator_.Get()) a->SetBool(runningHash_, true);
  co_await WaitSeconds(0.12f);
  GameManager* m = gm();
  // Read once at the start. With panicRunSpeed 1 the sprint covers 2.7 units per second, or 10.8
  // after an early end of the phase.
  const float factor = m && m->currentPhase && m->currentPhase->earlyPhaseEnd ? 4.0f : 1.0f;
  while (true) {
    co_await WaitFixedStep();
    const Vec3 step =
        rightVector * Sign(direction) * Time::FixedDeltaTime() * panicRunSpeed * 2.7f * factor;
    if (Rigidbody* body = rb_.Get())
      body->MovePosition(body->position() + step);
    else
      transform().SetPosition(transform().position() + step);
    // Leaving the screen is known through the HookingObject alone; without one the sprint goes on
    // until something else stops it.
    if (h && h->isOutOfScreen) {
      gameObject().SetActive(false);
      co_return;
    }
  }
}

}  // namespace sr

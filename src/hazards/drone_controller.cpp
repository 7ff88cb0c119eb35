/*
 * Moves a drone through roaming, diving and going down, one fixed step at a time. Glide carries it
 * toward nextTargetPosition, and arriving there triggers the next decision: another roaming point,
 * the start of a dive, or the blast. Hits come in separately through RecieveHit and either stun
 * the drone or take it down. Both ends set isBeingDestroyed, which stops movement and further
 * hits.
 */
#include "hazards/drone_controller.h"

#include <cmath>

#include "characters/characters.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "hazards/drone_spawner.h"
#include "hazards/hazards.h"
#include "objects/objects.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "presentation/presentation.h"

namespace sr {

namespace {
constexpr float kRoamBelow = 0.75f;
constexpr int kDownScore = 15;

// Critically damped glide toward target; vel carries the state.
Vec3 Glide(const Vec3& current, const Vec3& target, Vec3& vel, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) without calling it. With smoothTime 5 and dt 0.02, omega is 0.4, x is
  // 0.008 and e is about 0.992, so one step covers little of the distance.
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vec3 change = current - target;
  const Vec3 temp = (vel + change * omega) * dt;
  vel = (vel - temp * omega) * e;
  return target + (change + temp) * e;
}
}  // namespace

// A missing component rules nobody out: an active object with neither behaviour nor hooking data
// still counts as a victim.
bool IsDroneVictim(const GameObject& person) {
  if (!person.activeInHierarchy()) return false;
  if (const CharacterBehaviour* b = person.GetComponent<CharacterBehaviour>())
    if (b->exploded) return false;
  if (const HookingObject* h = person.GetComponent<HookingObject>())
    if (h->isSaved) return false;
  return true;
}

void DroneController::Start() {
  nextTargetPosition = transform().position();
  isRoaming = true;
}

void DroneController::Setup(DroneSpawner* spawner, int time) {
  droneSpawner = Ref<DroneSpawner>(spawner);
  // Added to the template's own delay, so with a base of 5 and times 0, 1 and 2 the drones may
  // attack from 5, 6 and 7 s.
  timeBeforeAttack += static_cast<float>(time);
}

void DroneController::PickRoamingPoint() {
  DroneSpawner* s = droneSpawner.Get();
  const Vec3 c = s ? s->transform().position() : transform().position();
  // Around a spawner at (2, 3) the default ranges give x from 0.5 to 3.5 and y from 2.25 to 4,
  // with z held at 0.
  nextTargetPosition =
      Vec3(c.x + Random::Range(-xRange, xRange), c.y + Random::Range(-kRoamBelow, yRange), 0);
}

// On failure humanTarget keeps its old value, so a caller giving up on the dive has to clear it.
bool DroneController::PickVictim() {
  GameManager* gm = GameManager::get();
  LevelView* phase = gm ? gm->currentPhase.Get() : nullptr;
  std::vector<GameObject*> victims;
  if (phase)
    for (const Ref<LevelCharacter>& c : phase->levelCharacters)
      if (LevelCharacter* p = c.Get(); p && IsDroneVictim(p->gameObject()))
        victims.push_back(&p->gameObject());
  if (victims.empty()) return false;
  humanTarget = Ref<GameObject>(victims[Random::Range(0, static_cast<int>(victims.size()))]);
  return true;
}

void DroneController::Shake(float duration, float strength, int vibrato) {
  // Blocks the glide in FixedUpdate, which would otherwise move the same transform as the shake
  // tween.
  shaking = true;
  ShakeSettings s;
  s.duration = duration;
  s.strength = Vec3(strength, strength, strength);
  s.vibrato = vibrato;
  s.randomness = 90;
  ShakePosition(transform(), s).OnComplete([self = Ref<DroneController>(this)] {
    if (DroneController* d = self.Get()) d->shaking = false;
  });
}

void DroneController::FixedUpdate() {
  if (!isRoaming && !isAttacking) return;
  GameManager* gm = GameManager::get();
  if (!gm || !gm->areWePlaying) return;
  const float dt = Time::DeltaTime();
  // Counted before the shaking test, so time spent stunned still brings the attack closer.
  currentTime += dt;
  if (shaking || isBeingDestroyed) return;
  if (GameObject* target = humanTarget.Get()) {
    if (IsDroneVictim(*target)) {
      // Refreshed on each moving step, so the dive follows a person who moves.
      nextTargetPosition = target->transform().position();
    } else if (!PickVictim()) {
      // Its victim was saved or is gone and nobody is left: back to roaming.
      humanTarget = {};
      isAttacking = false;
      isRoaming = true;
      PickRoamingPoint();
    }
  }
  transform().SetPosition(
      Glide(transform().position(), nextTargetPosition, velocity, moveSpeed, dt));
  if (Vec3::Distance(transform().position(), nextTargetPosition) >= smoothMovement) return;
  if (isAttacking) {
    if (FxManager* fx = FxManager::get()) fx->MakeExplosiveExplosion(transform().position(), 1, 1);
    isBeingDestroyed = true;
    if (!gm->waitingToEndPhase) CountDown();
    gameObject().SetActive(false);
    return;
  }
  // The order matters: no victim is chosen before the delay is over. If nobody qualifies then, the
  // drone roams on and tries again at its next arrival.
  if (currentTime < timeBeforeAttack || !PickVictim()) {
    PickRoamingPoint();
    return;
  }
  isRoaming = false;
  isAttacking = true;
  // The drone hangs in place for this 0.75 s warning; the dive begins once shaking is cleared.
  Shake(0.75f, 0.075f, 15);
  if (ParticleSystem* p = gameObject().GetComponentInChildren<ParticleSystem>()) p->Play();
}

void DroneController::RecieveHit() {
  if (isBeingDestroyed) return;
  ++nHits;
  // With hitsBeforeShutdown 1 the first hit only stuns (1 > 1 is false) and the second brings the
  // drone down.
  if (nHits > hitsBeforeShutdown) {
    Shutdown();
    return;
  }
  // Ends a shake still running, so its completion cannot clear the flag in the middle of the new
  // one.
  KillTweens(gameObject());
  Shake(hitStunDuration, 0.05f, 20);
}

void DroneController::Shutdown() {
  // Once down it stops and later hits count for nothing.
  isBeingDestroyed = true;
  // With both flags off FixedUpdate returns at once and leaves the falling body to physics.
  isRoaming = false;
  isAttacking = false;
  humanTarget = {};
  KillTweens(gameObject());
  // Reset by hand because the killed shake may not run its completion callback.
  shaking = false;
  if (FxManager* fx = FxManager::get()) fx->Cocoonize(transform(), 1);
  if (Rigidbody* rb = gameObject().GetComponent<Rigidbody>()) {
    rb->SetKinematic(false);
    rb->SetUseGravity(true);
    rb->AddForce(Vec3(0, 0, -0.75f), ForceMode::Impulse);
  }
  CountDown();
  ShowFloatingScore(transform().position(), kDownScore, false);
}

void DroneController::CountDown() {
  // Keeps the spawner's tally, and the phase objective it secures, to one per drone.
  if (counted_) return;
  counted_ = true;
  if (DroneSpawner* s = droneSpawner.Get()) s->DroneDown();
}

// Leaves out drones already wrapped or blown up, even while their objects still exist.
std::vector<WebTargetView> DronesInPlay() {
  std::vector<DroneController*> drones;
  FindObjectsOfType(drones);
  std::vector<WebTargetView> out;
  for (DroneController* d : drones)
    if (!d->isBeingDestroyed && d->gameObject().activeInHierarchy())
      out.push_back({d->serial(), d->transform().position()});
  return out;
}

}  // namespace sr

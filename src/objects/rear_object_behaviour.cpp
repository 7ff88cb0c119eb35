/*
 * Slides an object along local z towards a target fixed by its starting position, once play has
 * begun and its phase is ready. Start records that position, StartMovement measures the way left
 * to the target, and Respawn returns to the start before moving again. Touching the objective's
 * trigger can end the phase, and an object that is not a character is switched off 10 s later.
 */
#include "objects/objects.h"
#include "platform/physics/physics.h"

namespace sr {

void RearObjectBehaviour::Awake() {
  selfLevel = gameObject().GetComponentInParent<LevelView>(true);
}

void RearObjectBehaviour::Start() {
  originalPosition = transform().localPosition();
  StartSequence(WaitAndMove());
}

Sequence RearObjectBehaviour::WaitAndMove() {
  co_await WaitUntil([this] {
    GameManager* g = GameManager::get();
    LevelView* l = selfLevel.Get();
    return g && g->areWePlaying && (!l || l->isLevelReady);
  });
  co_await WaitRealSeconds(delay);
  StartMovement();
}

void RearObjectBehaviour::StartMovement() {
  // The target is fixed by where it started: starting again never moves it further.
  movement.Kill();
  rolling.Kill();
  const float targetZ = originalPosition.z - distance;
  const float left = std::fabs(transform().localPosition().z - targetZ);
  // velocity is the time for the whole way, so the pace is the same after a stop: with velocity 5
  // and distance 40, 10 units left take 5 * 10 / 40 = 1.25 s. A distance of 0 skips the division.
  const float duration = distance > 0 ? velocity * left / distance : 0;
  movement = MoveLocalZ(transform(), targetZ, duration).SetEase(Ease::Linear);
  if (isRollingObject) {
    rolling = Spin(transform(), rollingAxis, rollSpeed, TweenSpace::Local)
                  .SetSpeedBased()
                  .SetEase(Ease::Linear)
                  .SetLoops(-1, LoopType::Incremental);
  }
}

void RearObjectBehaviour::StopMovement() {
  movement.Kill();
  rolling.Kill();
}

void RearObjectBehaviour::Respawn() {
  // On the game manager: the object is usually switched off when it is asked to come back.
  GameManager* g = GameManager::get();
  if (g)
    g->StartSequence(RespawnLater());
  else
    StartSequence(RespawnLater());
}

Sequence RearObjectBehaviour::RespawnLater() {
  Ref<RearObjectBehaviour> self(this);
  co_await StopWhenGone(self);
  co_await WaitSeconds(respawnDelay);
  // Back to the start before StartMovement, which then sees the full way left.
  self->transform().SetLocalPosition(self->originalPosition);
  self->gameObject().SetActive(true);
  self->StartMovement();
}

void RearObjectBehaviour::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("LevelTargetObjective")) return;
  if (!countAsInteractiveObject) {
    if (GameManager* g = GameManager::get()) g->EndPhase(false);
    if (FinalSavingPlattform* p = FindObjectOfType<FinalSavingPlattform>())
      p->GoAndSave(&gameObject());
  }
  if (!isCharacter) StartSequence(DeactivateLater());
}

Sequence RearObjectBehaviour::DeactivateLater() {
  co_await WaitSeconds(10);
  gameObject().SetActive(false);
}

}  // namespace sr

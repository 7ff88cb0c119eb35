/*
 * Lets robbers flee in a vehicle and loses the game if they do. The first free robber to touch the
 * trigger starts Escape, which shakes the vehicle, drives it off and ends the game; later robbers
 * only bump the vehicle and are counted. Escape runs on this component, so it must stay alive
 * until the end.
 */
#include "hazards/robber_escape.h"

#include "characters/characters.h"
#include "flow/flow.h"
#include "objects/objects.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "presentation/presentation.h"

namespace sr {

namespace {
constexpr float kDriveDistance = 10;
}

Transform& RobberEscape::Car() {
  GameObject* car = escapeVehicle.Get();
  return car ? car->transform() : transform();
}

void RobberEscape::OnTriggerEnter(Collider& other) {
  CharAnimationRoutine* robber =
      other.gameObject().GetComponentInParent<CharAnimationRoutine>(true);
  if (!robber || !robber->isBadGuy) return;
  HookingObject* obj = other.gameObject().GetComponentInParent<HookingObject>(true);
  // A robber held by a web does not get in: any active hook on the object stops the boarding here.
  if (!obj || !obj->activeHooks.empty()) return;
  if (!escapeAlreadyActivated) {
    escapeAlreadyActivated = true;
    GameManager* gm = GameManager::get();
    // The phase index is stored at boarding so that a late timer cannot lose a phase that came
    // after it.
    StartSequence(Escape(gm ? gm->currentPhaseIndex : 0));
  }
  RobberUpEffect();
  ++robbersInside;
  // The robber is the object that holds the routine, not the collider that touched the car.
  robber->gameObject().SetActive(false);
}

void RobberEscape::RobberUpEffect() {
  PunchPosition(Car(), Vec3(0, robberUpVibrationStrength, 0), robberUpDuration, 2,
                vehicleElasticity);
}

Sequence RobberEscape::Escape(int phaseIndex) {
  co_await WaitSeconds(waitBeforeAccelerate);
  ShakeSettings s;
  s.duration = accelerationDuration;
  s.strength = Vec3(vibrationStrength, vibrationStrength, vibrationStrength);
  s.vibrato = vehicleVibrato;
  s.randomness = 90;
  s.fadeOut = true;
  ShakePosition(Car(), s);
  if (FxManager* fx = FxManager::get()) {
    GameObject* at = smokePlaceholder.Get();
    fx->MakeCarSmoke(at ? at->transform().position() : Car().position());
  }
  co_await WaitSeconds(waitBeforeEscape);
  const float speed = vehicleSpeed > 0 ? vehicleSpeed : 1;
  // The drive goes 10 units towards lower x at constant speed: a speed of 4 takes 2.5 s. A speed
  // of 0 or less counts as 1, which avoids dividing by zero. The move is not awaited, so
  // waitBeforeLoose counts from its start.
  MoveX(Car(), Car().position().x - kDriveDistance, kDriveDistance / speed).SetEase(Ease::Linear);
  // With the box off, nobody can board the vehicle through it once it has left.
  if (BoxCollider* box = gameObject().GetComponent<BoxCollider>()) box->SetEnabled(false);
  co_await WaitSeconds(waitBeforeLoose);
  GameManager* gm = GameManager::get();
  if (gm && gm->currentPhaseIndex == phaseIndex) gm->EndGame(false);
}

}  // namespace sr

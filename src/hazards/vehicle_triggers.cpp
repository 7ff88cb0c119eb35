/*
 * Connects trigger volumes to the vehicle that enters them. Each handler climbs from the collider
 * to its VehicleBehaviour and ignores anything else, then stops the vehicle, lets it fall and ends
 * the phase, or ends the game.
 */
#include "hazards/vehicle_triggers.h"

#include <algorithm>

#include "hazards/vehicle_behaviour.h"
#include "platform/tween/tween.h"

namespace sr {

VehicleBehaviour* VehicleOf(const Collider& other) {
  return other.gameObject().GetComponentInParent<VehicleBehaviour>(true);
}

void StopMovingTrigger::OnTriggerEnter(Collider& other) {
  if (VehicleBehaviour* v = VehicleOf(other)) v->StopMovement();
}

namespace {

// The index is taken on entry, so a phase that has changed within the half second is left alone.
Sequence EndPhaseSoon(int phaseIndex) {
  co_await WaitSeconds(0.5f);
  GameManager* g = GameManager::get();
  if (g && g->currentPhaseIndex == phaseIndex) g->EndPhase(false);
}

}  // namespace

void StopVehicleTrigger::OnTriggerEnter(Collider& other) {
  GameManager* g = GameManager::get();
  if (!g || !g->areWePlaying || g->waitingToEndPhase || g->justFinishedPhase) return;
  VehicleBehaviour* v = VehicleOf(other);
  if (!v) return;
  if (HookingObject* h = v->hooking()) h->BreakAllHooks();
  v->gameObject().SetLayer(0);
  // Running tweens would keep writing the transform against the physics that takes over below.
  KillTweens(v->gameObject());
  if (Rigidbody* body = v->rb.Get()) {
    body->SetKinematic(false);
    body->SetConstraints(kFreezeNone);
    body->SetDrag(2);
  }
  g->ExpectPhaseEnd();
  g->StartSequence(EndPhaseSoon(g->currentPhaseIndex));
}

void VehicleKiller::OnTriggerEnter(Collider& other) {
  // An empty list turns the volume off entirely, for falling vehicles too.
  if (allTargets.empty()) return;
  VehicleBehaviour* v = VehicleOf(other);
  if (!v) return;
  const Ref<GameObject> mine(&v->gameObject());
  if (std::find(allTargets.begin(), allTargets.end(), mine) != allTargets.end()) {
    if (GameManager* g = GameManager::get()) g->EndGame(false);
  } else if (v->isFalling) {
    v->StopMovement();
  }
}

}  // namespace sr

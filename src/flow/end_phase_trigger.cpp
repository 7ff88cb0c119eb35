/*
 * Finds the object behind an entering collider and lets its tag decide between ending the phase
 * and a delayed loss.
 */
#include "flow/end_phase_trigger.h"

#include "flow/game_manager.h"
#include "flow/level_view.h"
#include "platform/physics/physics.h"

namespace sr {

void EndPhaseTrigger::OnTriggerEnter(Collider& other) {
  // The body's object carries the tag (a collider on a child of the body counts too).
  GameObject* body = &other.gameObject();
  if (Rigidbody* rb = other.attachedRigidbody()) body = &rb->gameObject();
  EnteredBy(*body);
}

void EndPhaseTrigger::EnteredBy(GameObject& body) {
  GameManager* gm = GameManager::get();
  // Once a phase end is expected, a late body can no longer turn it into a loss.
  if (!gm || gm->waitingToEndPhase || !gm->areWePlaying) return;
  LevelView* phase = GetComponentInParent<LevelView>(true);
  // Only the volume of the phase being played reacts.
  if (!phase || phase->phaseIndex != gm->currentPhaseIndex) return;
  if (body.CompareTag("LevelTargetObjective")) {
    gm->EndPhase(false);
  } else if (body.CompareTag("DestroysCharacter")) {
    StartSequence(DelayedLoss());
  } else if (body.CompareTag("LevelLoose")) {
    StartSequence(DelayedLoss());
    additionalEvent.Invoke();
  }
}

Sequence EndPhaseTrigger::DelayedLoss() {
  co_await WaitRealSeconds(delayedEndGame);
  // EndGame ignores this loss if the level was decided during the wait.
  if (GameManager* gm = GameManager::get()) gm->EndGame(false);
}

}  // namespace sr

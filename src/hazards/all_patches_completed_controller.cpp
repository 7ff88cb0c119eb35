/*
 * Counts patch completions up to a set total, then raises one event at once, another after a
 * delay, and ends the phase after a delay of its own.
 */
#include "hazards/all_patches_completed_controller.h"

#include "flow/flow.h"
#include "hazards/hole_controller.h"
#include "objects/objects.h"

namespace sr {

void AllPatchesCompletedController::PatchCompleted() {
  ++patchesCompleted;
  // Only the patch that makes the count: later calls end nothing twice.
  if (patchesCompleted != totalPatchesToComplete) return;
  OnPatchesComplete.Invoke(this);
  StartSequence(DelayedComplete());
  // Both delays start now and run side by side: with 1 and 3 seconds the phase end comes at 3, not
  // 4.
  if (!notEndPhase) StartSequence(DelayedEnd());
}

Sequence AllPatchesCompletedController::DelayedComplete() {
  co_await WaitSeconds(onPatchesCompleteDelay);
  OnPatchesDelayedComplete.Invoke(this);
}

// Listed objects that are gone or inactive do not hold the phase back.
bool AllPatchesCompletedController::OtherObjectsPending() const {
  for (const Ref<HookingObject>& r : hookingObjects)
    if (const HookingObject* o = r.Get(); o && !o->isSaved && o->gameObject().activeInHierarchy())
      return true;
  return false;
}

Sequence AllPatchesCompletedController::DelayedEnd() {
  co_await WaitSeconds(delayedEndPhase);
  GameManager* gm = GameManager::get();
  if (!gm) co_return;
  if (waitToOtherObjects && OtherObjectsPending()) {
    // The phase goes on under its normal objectives.
    if (HoleController* holes = holeController.Get()) {
      holes->ForceHolesToBeSaved(false);
    } else if (LevelView* phase = GetComponentInParent<LevelView>(true)) {
      phase->targetReachingObjective = false;
    }
    co_return;
  }
  const LevelView* own = GetComponentInParent<LevelView>(true);
  // The game may have moved to another phase during the delay; ending the current one would then
  // cut the wrong phase short.
  if (own && own != gm->currentPhase.Get()) co_return;
  gm->StartSequence(gm->EndPhaseWhenAllowed(gm->currentPhaseIndex, false));
}

}  // namespace sr

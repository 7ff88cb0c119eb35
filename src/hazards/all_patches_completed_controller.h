// Counts the completed patches of a phase; the last one ends the phase (or, when listed
// objects are still unsaved, hands the phase back to its normal objectives).
#pragma once

#include <vector>

#include "platform/core/core.h"

namespace sr {

class HookingObject;
class HoleController;
class AllPatchesCompletedController;

using AllPatchesEvent = Event<AllPatchesCompletedController*>;

class AllPatchesCompletedController : public Component {
 public:
  // ---- template settings
  int totalPatchesToComplete = 0;
  float delayedEndPhase = 0;
  float onPatchesCompleteDelay = 0;
  bool waitToOtherObjects = false;
  std::vector<Ref<HookingObject>> hookingObjects;
  AllPatchesEvent OnPatchesComplete;
  AllPatchesEvent OnPatchesDelayedComplete;
  Ref<HoleController> holeController;
  bool notEndPhase = false;

  // ---- run-time
  int patchesCompleted = 0;

  // Each patch's completion event calls this.
  void PatchCompleted();
  // True when a listed object is active and unsaved.
  bool OtherObjectsPending() const;

 private:
  Sequence DelayedComplete();
  Sequence DelayedEnd();
};

}  // namespace sr

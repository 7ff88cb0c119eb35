// An armed bomb with several parts: a marker rests on one part after another, and the part it
// shows must be the one pulled; a part pulled out of turn sets the bomb off (OnWrongSequence).
// The part just left still counts for a short grace window.
#pragma once

#include <vector>

#include "platform/core/core.h"

namespace sr {

using BombSequenceEvent = Event<>;

class ArmedBombSequenceController : public Component {
 public:
  // Stands in the list of parts for the extra spot made when one part is left.
  static constexpr int FINAL_PLACEHOLDER = 1000;

  // ---- template settings
  std::vector<Ref<GameObject>> targetPlaceholders;  // one marker spot per part
  Ref<GameObject> sequenceMarker;
  float sequencePeriod = 1;
  float changeTime = 0.2f;
  float avaliableTransitionPercentage = 0.25f;
  Ref<GameObject> bombPlaceholder;
  BombSequenceEvent OnWrongSequence;
  BombSequenceEvent OnSequenceChanged;
  bool isSequenceActive = false;
  bool sequenceStopped = false;

  // ---- run-time
  std::vector<int> targetPlaceholdersIndex;  // parts not yet pulled, ascending
  int currentPlaceholder = -1;
  int previousPlaceholder = 0;
  bool changingPlaceholder = false;
  Ref<GameObject> lastPlaceholder;
  bool wrongSequence = false;  // a part was pulled out of turn

  void Awake() override;

  // ---- scene events
  void StartSequence();
  // A part was hit: false (and OnWrongSequence) when it is out of turn.
  bool CheckHookingObject(int part);
  void CheckHookingObjectFromEvent(int part) { CheckHookingObject(part); }
  void DetachHookingObject(int part);
  void HideSequence();
  void SetSequenceStopped(bool value) { sequenceStopped = value; }
  void SetFinalBombMarker();

  // No real part is left (the list is empty or holds only the extra spot).
  bool AllPartsPulled() const;
  // The part the marker shows now (-1 when none).
  int CurrentPart() const;

 private:
  Sequence MarkerCycle();
  Sequence CloseGraceWindow(float after);
  GameObject* SpotOf(int entry) const;
  void MoveMarkerTo(GameObject& spot, bool raiseChanged);
  SequenceHandle cycle_;
};

}  // namespace sr

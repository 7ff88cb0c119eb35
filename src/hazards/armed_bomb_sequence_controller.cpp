/*
 * Moves a marker around the remaining parts of a bomb and judges whether a pulled part is the
 * marked one. Awake fills targetPlaceholdersIndex, the shrinking list that the other steps share,
 * so it has to run first. MarkerCycle steps through that list; CheckHookingObject compares a part
 * with the marker's position, and DetachHookingObject also removes the part. A wrong pull stops
 * the cycle and raises OnWrongSequence, while removing the last real part sends the marker to the
 * bomb. ArmedBombsInPlay takes a snapshot of the bombs whose sequence is running.
 */
#include "hazards/armed_bomb_sequence_controller.h"

#include <algorithm>

#include "flow/flow.h"
#include "hazards/hazards.h"
#include "platform/log/log.h"
#include "platform/tween/tween.h"

namespace sr {

// The entries are part numbers, indexes into targetPlaceholders, which keeps its size. Once part 0
// is gone the list is {1, 2}, and part 2 is still called 2 although it sits at position 1.
void ArmedBombSequenceController::Awake() {
  targetPlaceholdersIndex.clear();
  for (int i = 0; i < static_cast<int>(targetPlaceholders.size()); ++i)
    targetPlaceholdersIndex.push_back(i);
}

// An empty list counts as all pulled, and so does one holding only the extra spot.
bool ArmedBombSequenceController::AllPartsPulled() const {
  for (int entry : targetPlaceholdersIndex)
    if (entry != FINAL_PLACEHOLDER) return false;
  return true;
}

// Gives a part number, not a list position; -1 when the marker has not started or is on the extra
// spot.
int ArmedBombSequenceController::CurrentPart() const {
  const int n = static_cast<int>(targetPlaceholdersIndex.size());
  if (currentPlaceholder < 0 || currentPlaceholder >= n) return -1;
  const int entry = targetPlaceholdersIndex[static_cast<size_t>(currentPlaceholder)];
  return entry == FINAL_PLACEHOLDER ? -1 : entry;
}

// Takes an entry of the list, not a position in it. The result can be null, so callers test it.
GameObject* ArmedBombSequenceController::SpotOf(int entry) const {
  if (entry == FINAL_PLACEHOLDER) return lastPlaceholder.Get();
  if (entry < 0 || entry >= static_cast<int>(targetPlaceholders.size())) return nullptr;
  return targetPlaceholders[static_cast<size_t>(entry)].Get();
}

void ArmedBombSequenceController::StartSequence() {
  if (GameObject* marker = sequenceMarker.Get()) marker->SetActive(true);
  isSequenceActive = true;
  // A second start must not leave two loops advancing the same marker.
  cycle_.Stop();
  cycle_ = Component::StartSequence(MarkerCycle());
}

void ArmedBombSequenceController::MoveMarkerTo(GameObject& spot, bool raiseChanged) {
  GameObject* marker = sequenceMarker.Get();
  if (!marker) return;
  // An earlier move that is still running would pull the marker towards its old target.
  KillTweens(*marker);
  Move(marker->transform(), spot.transform().position(), changeTime).SetEase(Ease::InOutSine);
  Tween scale = Scale(marker->transform(), spot.transform().localScale(), changeTime)
                    .SetEase(Ease::InOutSine);
  if (raiseChanged) {
    // The tween may finish after this component is gone, so the callback holds a handle instead of
    // `this`.
    Ref<ArmedBombSequenceController> self(this);
    scale.OnComplete([self] {
      if (!self) return;
      self->changingPlaceholder = false;
      self->OnSequenceChanged.Invoke();
    });
  }
}

// Closes the time in which the previous part still counts. With changeTime 0.4 and a percentage of
// 0.5 that is 0.2 seconds, half way through the marker's move; the move's completion clears the
// flag as well.
Sequence ArmedBombSequenceController::CloseGraceWindow(float after) {
  co_await WaitSeconds(after);
  changingPlaceholder = false;
}

Sequence ArmedBombSequenceController::MarkerCycle() {
  currentPlaceholder = -1;
  while (isSequenceActive) {
    // Done once no real part is left (the extra spot alone does not keep it cycling).
    if (AllPartsPulled()) {
      isSequenceActive = false;
      co_return;
    }
    const int n = static_cast<int>(targetPlaceholdersIndex.size());
    changingPlaceholder = true;
    // Positions in the list, not part numbers. With three parts, (previous, current) runs (0, 0),
    // (0, 1), (1, 2), (2, 0).
    previousPlaceholder = currentPlaceholder < 0 ? 0 : currentPlaceholder;
    currentPlaceholder = currentPlaceholder + 1 >= n ? 0 : currentPlaceholder + 1;
    Component::StartSequence(CloseGraceWindow(changeTime * avaliableTransitionPercentage));
    if (GameObject* spot = SpotOf(targetPlaceholdersIndex[static_cast<size_t>(currentPlaceholder)]))
      MoveMarkerTo(*spot, true);
    co_await WaitSeconds(sequencePeriod);
    // A pause, not an end: the marker stays where it is until sequenceStopped is cleared, then the
    // loop tests isSequenceActive again.
    co_await WaitWhile([this] { return sequenceStopped; });
  }
}

// True when the pull is allowed. A wrong one is not just reported: it ends the cycle and sets the
// bomb off.
bool ArmedBombSequenceController::CheckHookingObject(int part) {
  const int n = static_cast<int>(targetPlaceholdersIndex.size());
  auto at = [this](int i) { return targetPlaceholdersIndex[static_cast<size_t>(i)]; };
  // With one real part left the marker blinks on it: any pull is that part's.
  const auto real = std::count_if(targetPlaceholdersIndex.begin(), targetPlaceholdersIndex.end(),
                                  [](int e) { return e != FINAL_PLACEHOLDER; });
  // The bound has to be tested before at(), which does no checking of its own.
  if (currentPlaceholder >= n || n == 1 || real == 1 ||
      (currentPlaceholder >= 0 && at(currentPlaceholder) == part))
    return true;
  if (previousPlaceholder >= n) {
    LogWarning("Bomb Sequence: OutOfBounds handled when checking bomb, didn't break the game");
    return true;
  }
  // While the marker moves from part 1 to part 2, a pull of part 1 is still accepted until the
  // window closes.
  if (changingPlaceholder && previousPlaceholder >= 0 && at(previousPlaceholder) == part)
    return true;
  isSequenceActive = false;
  // The bomb goes off once: the same part pulled off after its wrong hit raises nothing more.
  if (!wrongSequence) {
    wrongSequence = true;
    OnWrongSequence.Invoke();
  }
  return false;
}

void ArmedBombSequenceController::DetachHookingObject(int part) {
  // The verdict is not needed here: a part pulled wrongly is off the bomb too and must leave the
  // list.
  CheckHookingObject(part);
  auto& list = targetPlaceholdersIndex;
  const int n = static_cast<int>(list.size());
  const bool isCurrent = currentPlaceholder >= 0 && currentPlaceholder < n &&
                         list[static_cast<size_t>(currentPlaceholder)] == part;
  const bool isPrevious = previousPlaceholder >= 0 && previousPlaceholder < n &&
                          list[static_cast<size_t>(previousPlaceholder)] == part;
  // Example: the list is {0, 1, 2}, the marker is moving from part 0 to part 1, and part 0 is
  // pulled. Position 1 becomes 0, which is part 1 again in {1, 2}. After a wrap from part 2 to
  // part 0 nothing shifts, as the removed entry lies behind.
  if (!isCurrent && isPrevious && changingPlaceholder && currentPlaceholder >= 0 &&
      currentPlaceholder < n && part < list[static_cast<size_t>(currentPlaceholder)]) {
    // The marker stays on the part it shows once the one before it is gone.
    --currentPlaceholder;
  }
  const auto it = std::find(list.begin(), list.end(), part);
  // The part was removed before, so the list and the marker need no further change.
  if (it == list.end()) return;
  list.erase(it);
  // Pulling part 2 of {0, 1, 2} at position 2 leaves two entries, so the position drops to 1.
  if (currentPlaceholder >= static_cast<int>(list.size()))
    currentPlaceholder = static_cast<int>(list.size()) - 1;
  if (currentPlaceholder < 0 && !list.empty())
    currentPlaceholder = static_cast<int>(list.size()) - 1;

  if (list.size() == 1 && list[0] != FINAL_PLACEHOLDER && !lastPlaceholder) {
    // One part left: the marker blinks between it and an invisible spot beside it.
    GameObject* first = SpotOf(0);
    GameObject* remaining = SpotOf(list[0]);
    if (first && remaining) {
      GameObject* extra =
          Instantiate(*first, remaining->transform().position() + Vec3(0, 0, 0.5f),
                      remaining->transform().rotation(), remaining->transform().parent());
      if (extra) {
        extra->SetName("LastPlaceholder");
        // MoveMarkerTo also takes on the scale of its target, so a spot of size zero makes the
        // marker shrink to nothing there and grow again on the part.
        extra->transform().SetLocalScale(Vec3(0, 0, 0));
        lastPlaceholder = Ref<GameObject>(extra);
        // Two entries again, so MarkerCycle alternates between the part and this spot.
        list.push_back(FINAL_PLACEHOLDER);
      }
    }
    return;
  }
  // The list is now just the extra spot, or empty if that spot was not created.
  if (AllPartsPulled()) {
    // The last real part is off: the marker rests on the bomb.
    isSequenceActive = false;
    cycle_.Stop();
    SetFinalBombMarker();
  }
}

void ArmedBombSequenceController::SetFinalBombMarker() {
  GameObject* bomb = bombPlaceholder.Get();
  // Passing false keeps OnSequenceChanged silent, since no new part is marked.
  if (bomb) MoveMarkerTo(*bomb, false);
}

void ArmedBombSequenceController::HideSequence() {
  if (GameObject* marker = sequenceMarker.Get()) {
    KillTweens(*marker);
    // The marker is switched off only after it has shrunk; the handle covers its removal before
    // then.
    Ref<GameObject> m(marker);
    Scale(marker->transform(), Vec3(0, 0, 0), changeTime).SetEase(Ease::InOutSine).OnComplete([m] {
      if (m) m->SetActive(false);
    });
  }
  GameManager::Tell([](ScreenListener& l) { l.HideTutoIfPermanent(); });
}

std::vector<ArmedBombView> ArmedBombsInPlay() {
  std::vector<ArmedBombSequenceController*> bombs;
  FindObjectsOfType(bombs);
  std::vector<ArmedBombView> out;
  for (ArmedBombSequenceController* b : bombs) {
    const GameObject* marker = b->sequenceMarker.Get();
    if (!b->isSequenceActive || !marker || !marker->activeInHierarchy()) continue;
    ArmedBombView v;
    const Vec3 at = marker->transform().position();
    for (int entry : b->targetPlaceholdersIndex) {
      // The extra spot is no part that can be pulled, so it is left out.
      if (entry == ArmedBombSequenceController::FINAL_PLACEHOLDER) continue;
      const GameObject* spot = b->targetPlaceholders[static_cast<size_t>(entry)].Get();
      if (!spot) continue;
      const Vec3 p = spot->transform().position();
      // An index into v.spots, taken before the push, not a part number: with parts 1 and 2 left
      // and the marker on part 2 it is 1. While the marker is between spots no index is set.
      if (Vec3::Distance(p, at) < 0.02f) v.markerSpot = static_cast<int>(v.spots.size());
      v.spots.push_back(p);
    }
    out.push_back(std::move(v));
  }
  return out;
}

}  // namespace sr

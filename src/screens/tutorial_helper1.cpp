/*
 * Steps through a scripted tutorial by turning offsets from this object into world points and
 * passing them to TutorialManager, which does the drawing.
 */
#include "screens/tutorial_helper1.h"

#include "screens/tutorial_manager.h"

namespace sr {

Vec3 TutorialHelper1::FingerOffset(int step) {
  switch (step) {
    case 0:
      return {-0.1f, -1.702f, 0.2f};
    case 1:
      return {0.214f, -1.702f, 0.216f};
    case 2:
      return {0.05f, -1.702f, 0.2f};
    default:
      return {};
  }
}

void TutorialHelper1::ActivateTutorial() {
  // Starts at -1, so the first call shows step 0. The count also moves on when no manager exists
  // or the positions have run out.
  ++currentTutorial;
  TutorialManager* tm = TutorialManager::get();
  const size_t step = static_cast<size_t>(currentTutorial);
  if (tm && step < positions.size()) {
    tm->FadePanelNearer();
    const float scale = step < maskScales.size() ? maskScales[step] : 0.1f;
    tm->ActivateTutorial(transform().TransformPoint(positions[step]), nullptr, "", 0, scale, false,
                         nullptr);
    // Only the current step's box stays active.
    for (size_t i = 0; i < boxCollidersDeactivable.size(); ++i)
      if (GameObject* box = boxCollidersDeactivable[i].Get()) box->SetActive(i == step);
  }
  // Must follow tm->ActivateTutorial, which puts the finger back on the spotlight's centre. Steps
  // after 2 have no offset and leave it there.
  if (tm && currentTutorial <= 2)
    tm->SetFingerPosition(transform().TransformPoint(FingerOffset(currentTutorial)));
}

void TutorialHelper1::ActivateBombTutorial() {
  TutorialManager* tm = TutorialManager::get();
  if (!tm) return;
  tm->FadePanelNearer();
  tm->ActivateTutorial(transform().TransformPoint(bombMaskPosition), nullptr, "", fingerId,
                       bombMaskScale, false, nullptr);
}

void TutorialHelper1::DeactivateTutorial() {
  if (TutorialManager* tm = TutorialManager::get()) tm->DesactivateTutorial();
}

}  // namespace sr

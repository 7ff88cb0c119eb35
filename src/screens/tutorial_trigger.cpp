/*
 * Turns a body entering the volume into a spotlight tutorial and an event. The checks in EnteredBy
 * that return early leave triggered unset, so a later body can still start the lesson.
 */
#include "screens/tutorial_trigger.h"

#include "flow/flow.h"
#include "objects/objects.h"
#include "platform/physics/physics.h"
#include "screens/tutorial_manager.h"

namespace sr {

void TutorialTrigger::OnTriggerEnter(Collider& other) {
  GameObject* body = &other.gameObject();
  // A collider may sit on a child, so the rigidbody's own object counts as the body.
  if (Rigidbody* rb = other.attachedRigidbody()) body = &rb->gameObject();
  EnteredBy(*body);
}

void TutorialTrigger::EnteredBy(GameObject& body) {
  // 1.
  if (triggered) return;
  // The index is zero-based: with lastLevel 3, index 2 still teaches and index 3 does not.
  if (GameManager* gm = GameManager::get();
      lastLevel > 0 && gm && gm->currentFakeLevelIndex + 1 > lastLevel)
    return;
  if (HookingObject* h = body.GetComponentInParent<HookingObject>(true); h && h->isSaved) return;
  // 2.
  if (Rigidbody* rb = body.GetComponent<Rigidbody>()) {
    TutorialManager* tm = TutorialManager::get();
    auto* routine = body.GetComponentInParent<HookPersonRoutine>(true);
    if (tm) {
      tm->ActivateTutorial(rb->position() + pos, rb, tutorialText, figerId, maskScale,
                           routine && isCriminalTutorial, routine ? &body : nullptr);
    }
    if (routine) routine->FreezeForTutorial(true);
  }
  // 3.
  OnTutorialStart.Invoke();
  triggered = true;
}

}  // namespace sr

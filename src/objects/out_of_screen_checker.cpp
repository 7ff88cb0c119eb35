/*
 * Per-frame watchers that each act once: one raises an event when its object passes the left view
 * edge, the other switches its object off.
 */
#include "objects/object_view.h"
#include "objects/objects.h"

namespace sr {

void OutOfScreenChecker::Update() {
  if (outOfScreenLeft || patchSaved) return;
  if (objview::Viewport(transform().position()).x < 0) {
    outOfScreenLeft = true;
    OnHoleOut.Invoke();
  }
}

void OutOfScreenCharacterChecker::Awake() {
  if (!hookingObject) hookingObject = gameObject().GetComponent<HookingObject>();
}

void OutOfScreenCharacterChecker::Update() {
  age_ += Time::DeltaTime();
  if (alreadyExecuted || age_ < 1) return;
  HookingObject* h = hookingObject.Get();
  if (h && h->isOutOfScreen) DeactivateCharacter();
}

void OutOfScreenCharacterChecker::DeactivateCharacter() {
  // Set first, so a reactivated object is not switched off again by Update.
  alreadyExecuted = true;
  gameObject().SetActive(false);
}

}  // namespace sr

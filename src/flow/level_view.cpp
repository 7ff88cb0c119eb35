/*
 * Prepares a phase block when it wakes and ends it by force on request. Awake gathers the active
 * characters, then LoadInteractiveObjects keeps the objects picked by layer, tag or boss flag and
 * switches off those to be released later. DelayedForcedEnd stops the camera, waits, and hands the
 * closing sequence to the game manager.
 */
#include "flow/level_view.h"

#include <algorithm>

#include "flow/game_manager.h"
#include "flow/phase_colliders.h"

namespace sr {

bool IsCharacterObject(const InteractiveObject& o) {
  return o.isCharacter || o.GetComponent<LevelCharacter>() != nullptr;
}

bool IsVehicleObject(const InteractiveObject& o) {
  return o.isVehicle || o.GetComponent<LevelVehicle>() != nullptr;
}

void LevelView::Awake() {
  // Characters are gathered before LoadInteractiveObjects switches objects off, because this
  // search passes over inactive ones.
  levelCharacters.clear();
  for (LevelCharacter* c : FindInBlock<LevelCharacter>(false)) levelCharacters.emplace_back(c);
  LoadInteractiveObjects();
  const AmbientType ambient = ambientType;
  if (GameManager* gm = GameManager::get()) {
    gm->Tell([ambient](SoundListener& l) { l.PlayAmbient(ambient); });
  }
}

void LevelView::LoadInteractiveObjects() {
  const int notPickableInteractive = LayerMask::NameToLayer("NotPickableInteractive");
  const int pickableNotObjective = LayerMask::NameToLayer("PickableNotObjective");
  const int candy = LayerMask::NameToLayer("Candy");
  const int characterObjective = LayerMask::NameToLayer("CharacterObjective");
  auto onLayer = [](const InteractiveObject& o, int layer) {
    return layer >= 0 && o.gameObject().layer() == layer;
  };
  for (InteractiveObject* o : FindInBlock<InteractiveObject>(false)) {
    const bool destroysCharacter = o->CompareTag("DestroysCharacter");
    // The tag alone is not enough: a tagged object on the Candy layer is skipped unless it is a
    // boss, while one on Default is taken.
    const bool taken =
        onLayer(*o, notPickableInteractive) || o->isBoss ||
        (destroysCharacter && !onLayer(*o, pickableNotObjective) && !onLayer(*o, candy)) ||
        onLayer(*o, characterObjective);
    if (!taken) continue;
    const bool character = IsCharacterObject(*o);
    const bool vehicle = IsVehicleObject(*o);
    if (destroysCharacter && !vehicle && !o->isScenarioObject)
      MakeCollidersTriggers(o->gameObject());
    Ref<InteractiveObject> ref(o);
    // Calling this again adds no second entry for an object that is still active; the list is not
    // cleared first.
    if (std::find(interactiveObjects.begin(), interactiveObjects.end(), ref) ==
        interactiveObjects.end()) {
      interactiveObjects.push_back(ref);
    }
    // Released one after another by the game manager.
    if (!character && !vehicle && !o->isRearObject && !o->isScenarioObject) {
      o->gameObject().SetActive(false);
    }
  }
}

void LevelView::ForceEndPhase() {
  StartSequence(DelayedForcedEnd());
}

Sequence LevelView::DelayedForcedEnd() {
  GameManager* gm = GameManager::get();
  if (!gm) co_return;
  Ref<GameManager> manager(gm);
  co_await StopWhenGone(manager);
  gm->ExpectPhaseEnd();
  specialConditionsReached = true;
  if (FlowCamera* cam = gm->followCamera.Get()) cam->StopCameraMovementSlow(0.25f);
  // Read before the wait, so the request names the phase that was being forced to end even if the
  // index moves on meanwhile.
  const int phase = gm->currentPhaseIndex;
  co_await WaitSeconds(0.35f);
  // Runs on the game manager: this block may be switched off by the end it asks for.
  gm->StartSequence(gm->EndPhaseWhenAllowed(phase, false));
}

}  // namespace sr

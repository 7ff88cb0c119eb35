/*
 * Decides what follows when an object is hit by a web, saved, touches the floor or leaves the
 * screen: score, coins, the next object, a win or a loss. The paths meet in SetObjectAsSaved,
 * whose numbered steps rely on their order and on flags such as isSaved, nextObjectActivated and
 * hasBeenSaved to count a result once. TurnUnsafe takes a save back. MakeCoins pays out through a
 * sequence that runs on the game manager, so that it outlives the object.
 */
#include <algorithm>
#include <cmath>

#include "data/data.h"
#include "data/settings_keys.h"
#include "data/vardo_utilities.h"
#include "objects/object_view.h"
#include "objects/objects.h"
#include "platform/haptics/haptics.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/sdk.h"
#include "platform/tween/tween.h"

namespace sr {

float ReadCoinsMultiplier(DbManager& db, const RemoteKey& key) {
  // A default that is itself no number falls back to 1, which leaves payments unchanged.
  const float fallback = ParseFloat(key.defaultValue).value_or(1.0f);
  const std::string text = db.GetRemoteSetting(key);
  std::optional<float> v = ParseFloat(text);
  // The finite test also rejects text that parses as infinity or NaN, which would spoil each sum
  // built on it. Zero passes and means no coins.
  if (!v || !std::isfinite(*v)) {
    LogWarning("Remote setting {} = \"{}\" is not a decimal; using {}", key.name, text,
               key.defaultValue);
    return fallback;
  }
  if (*v < 0) {
    LogError("Remote setting {} = \"{}\" is below 0; using {}", key.name, text, key.defaultValue);
    return fallback;
  }
  return *v;
}

void HookingObject::StartNextObject() {
  if (GameManager* g = gm()) g->ActivateNextInteractableObject();
  // Set even without a game manager, so later saves and bounces do not ask again.
  nextObjectActivated = true;
}

void HookingObject::StartEmergencyTimer() {
  // A sequence needs an active object to run on, hence the test.
  if (gameObject().activeInHierarchy()) StartSequence(EmergencyTimeOut());
}

// ---- a web hit

void HookingObject::CheckImpactEffects() {
  if (isCandy) {
    // Unlike other candy, a key has a weight to overcome: if it is too heavy the hit ends here.
    // Otherwise CheckBreaking has already saved it, and the collection below follows.
    if (isKey && CheckBreaking()) return;
    if (Collider* own = gameObject().GetComponent<Collider>()) own->SetEnabled(false);
    DisableColliders();
    if (CurrencyManager* cm = CurrencyManager::get(); cm && rBody)
      StartSequence(cm->SendToCeiling(rBody, 5));
    objview::StartCandyTrail(*this);
    OnObjectHooked.Invoke(this);
    return;
  }
  HookPersonRoutine* r = characterAnimController();
  // Three hits count, at levels 0, 1 and 2. The first captures, the second pays 15 coins and may
  // end the tutorial, the third only adds cocoon. isBeingCaptured is set in step 12 of
  // SetObjectAsSaved, so a bad guy has to be saved first.
  if (r && r->isBadGuy && isBeingCaptured && currentCocoonLevel <= 2) {
    if (currentCocoonLevel == 0) r->SetCaptured();
    if (ObjectEffects* fx = FindObjectEffects()) fx->Cocoonize(transform(), currentCocoonLevel);
    if (currentCocoonLevel == 1) {
      MakeCoins(15);
      PlayHapticPulse(HapticPulse::HeavyImpact, GameDatabase());
      ShowFloatingScore(transform().position(), 15, true);
      GameManager* g = gm();
      if (TutorialShowing(g)) {
        g->Tell([](TutorialListener& l) { l.DesactivateTutorial(); });
        r->FreezeForTutorial(false);
        if (gameObject().activeInHierarchy()) StartSequence(DelayedForceWin());
      }
    }
    ++currentCocoonLevel;
  }
  // A hit on a robber who already holds someone lets the victim go.
  if (r && r->isRobber && r->robberAlreadyRobbed) r->FreeRobbingTarget();
  if (HookVehicle* v = vehicleBehaviour(); v && !v->dontStopWithHooks) v->StopMovement();
  OnObjectHooked.Invoke(this);
}

// ---- saving

void HookingObject::OnLiftObject() {
  // With nobody listening the flag stays unset, so a listener added later still gets the event
  // once.
  if (liftedEventCalled || (OnObjectLifted.bindings.empty() && OnObjectLifted.listenerCount() == 0))
    return;
  OnObjectLifted.Invoke(this);
  if (isCharacter) TellObjectsListeners([](ObjectsListener& l) { l.PlayCharacterHappy(); });
  liftedEventCalled = true;
}

void HookingObject::SetObjectAsSaved(bool savedByHook) {
  // Steps 1 to 5 can run on repeated calls and guard themselves; step 6 lets just the first save
  // of an objective through while the game is on. savedByHook is false for saves by floor, timer
  // or screen exit.
  GameManager* g = gm();
  HookPerson* person = characterController();
  HookPersonRoutine* routine = characterAnimController();
  // 1.
  OnLiftObject();
  // 2.
  if (!isVehicle)
    if (Rigidbody* rb = rBody.Get()) {
      // An object that is hard to lift was left kinematic by DelayedActivation and is freed here.
      // Others are freed only if they have a routine that is not in a tutorial, and a boss keeps
      // its tween.
      if (hardToLiftObject)
        rb->SetKinematic(false);
      else if (rb->isKinematic() && !isBoss && routine && !routine->doingTutorial)
        rb->SetKinematic(false);
    }
  // 3. A candy caught by webs, once.
  if (isCandy && savedByHook && !candyAlreadySavedByHook) {
    // A flag apart from isSaved, so a candy that step 4 marked through the floor or the screen
    // edge can still be caught by a web, once.
    candyAlreadySavedByHook = true;
    TellObjectsListeners([](ObjectsListener& l) { l.PlayCandy(); });
    DisableColliders();
    // Keys add up (three slots) until the next chest screen spends them.
    if (isKey)
      Set(Prefs::Run(), keys::CurrentKeys, std::min(Get(Prefs::Run(), keys::CurrentKeys) + 1, 3));
    if (isTurboItem()) TellObjectsListeners([](ObjectsListener& l) { l.AddTurboTime(); });
    // An item held still in a lesson's spotlight (the turbo web): catching it ends the lesson
    // (items leave before the general step below does).
    if (Rigidbody* rb = rBody.Get(); rb && rb->isKinematic() && TutorialShowing(g))
      g->Tell([](TutorialListener& l) { l.DesactivateTutorial(); });
  }
  // 4.
  if (isCandy && !isSaved) {
    // Set for each candy, in bonus levels or not, so step 6 sends it back and it earns no score.
    isSaved = true;
    if (g && g->isBonusLevel) {
      if (!fallWithPreviousObject) StartNextObject();
      g->OnObjectSecured(this);
    }
  }
  // 5.
  if (isBomb() && !isSaved) {
    // A bomb is reported as secured even outside the current phase, but starts the next object
    // only inside it. Like a candy it ends at step 6.
    if (g) g->OnObjectSecured(this);
    LevelView* mine = selfLevel.Get();
    if (mine && !mine->isConnectionLevel && BelongsToCurrentPhase() && !fallWithPreviousObject)
      StartNextObject();
    isSaved = true;
  }
  // 6.
  if (isSaved || ThisHasLayer("PickableNotObjective") || ThisHasLayer("Candy") ||
      ThisHasLayer("Character") || !g || !g->areWePlaying)
    return;
  // 7.
  TellObjectsListeners([](ObjectsListener& l) { l.PlayGroundTouch(); });
  // Set before the calls below, so one that leads back into this method stops at step 6.
  isSaved = true;
  if (HookVehicle* v = vehicleBehaviour()) v->StopMovement();
  // 8.
  if (isBoss && bossIsMeteor) {
    if (LevelView* phase = g->currentPhase.Get())
      if (ChallengeRule* c = phase->challengeManager.Get()) c->EndChallenge();
    if (HookSpecialBranches* s = specialBranches()) s->StartBossRetract(*this);
  }
  // Read now, because step 12 sets hasBeenSaved and steps 9 and 11 still need the earlier value.
  const bool firstPersonSave = person && !person->hasBeenSaved;
  // 9.
  if ((!nextObjectActivated && !isCharacter) || firstPersonSave) {
    // From here on webs are ignored, for objects that ask for it.
    if (ignoreHookAfterSaved) ignoreHooks = true;
    LevelView* mine = selfLevel.Get();
    // A person saved again after an explosion never starts a second object.
    if (mine && !mine->isConnectionLevel && (!isCandy || g->isBonusLevel) &&
        !fallWithPreviousObject && !customActivationSequence && !nextObjectActivated)
      StartNextObject();
  }
  // 10.
  if (TutorialShowing(g)) {
    g->Tell([](TutorialListener& l) { l.DesactivateTutorial(); });
    if (routine) routine->FreezeForTutorial(false);
  }
  // 11.
  if (!isCharacter || firstPersonSave) {
    // Securing needs the current phase, while the score needs a web: a weight of 30 saved by a web
    // adds 30 points, and one saved by the floor adds none.
    if (BelongsToCurrentPhase()) g->OnObjectSecured(this);
    if (savedByHook) {
      ShowFloatingScore(transform().position(), objectWeight, false);
      if (ScoreManager* score = SceneSingleton<ScoreManager>::Get()) score->AddScore(objectWeight);
    }
  }
  // 12.
  if (firstPersonSave) {
    person->hasBeenSaved = true;
    if (routine && routine->isBadGuy) {
      // The capture starts with this save: isBeingCaptured lets the next web hits wrap the bad guy
      // in CheckImpactEffects.
      if (BoxCollider* box = gameObject().GetComponent<BoxCollider>()) box->SetEnabled(false);
      isBeingCaptured = true;
    }
  }
}

void HookingObject::TurnUnsafe() {
  // A save by the floor is final. nextObjectActivated is left as it is, so saving the object again
  // does not start another one.
  if (savedByFloor || isCandy || !isSaved || !BelongsToCurrentPhase()) return;
  if (GameManager* g = gm()) g->UnsafeObject(this);
  isSaved = false;
  // Counted again when saved again.
  if (HookPerson* p = characterController()) p->hasBeenSaved = false;
}

// ---- coins

void HookingObject::MakeCoins(float nCoins) {
  GameManager* g = gm();
  // Challenges pay no coins, whatever the object.
  if (g && g->IsChallengeMode()) return;
  CurrencyManager* cm = CurrencyManager::get();
  if (!cm) {
    LogWarning("{}: no CurrencyManager in the scene; {} coins not paid", name(), nCoins);
    return;
  }
  float multiplier = 1;
  if (DbManager* db = GameDatabase()) {
    // The candy line comes second and wins if both flags are set. A multiplier of 1.5 turns 15
    // coins into 22.5 for the bundle.
    if (isBoss) multiplier = ReadCoinsMultiplier(*db, keys::BossCoinsMultiplier);
    if (isCandy) multiplier = ReadCoinsMultiplier(*db, keys::CandyCoinsMultiplier);
  }
  Vec3 direction;
  if (Rigidbody* rb = rBody.Get()) {
    const Vec3 v = rb->velocity();
    // The coins fly against the motion. An object nearly at rest has no direction to normalize, so
    // the vector stays zero.
    if (v.SqrLength() > 1e-10f) direction = v.Normalized() * -1.0f;
  }
  // On the game manager: the coins keep flying (and paying) after this object is gone.
  Sequence burst = cm->MakeCoinBundle(multiplier * nCoins, transform().position(), direction,
                                      currentCocoonLevel > 0);
  if (g)
    g->StartSequence(std::move(burst));
  else
    cm->StartSequence(std::move(burst));
}

void HookingObject::PayExitCoins() {
  // OnScreenExit can come here twice in one pass, from steps 4 and 8, and an object may leave the
  // screen more than once.
  if (exitCoinsPaid_) return;
  exitCoinsPaid_ = true;
  MakeCoins(static_cast<float>(objectWeight));
}

// ---- floor

void HookingObject::OnCollisionEnter(const Collision& c) {
  if (c.gameObject) OnContactWith(*c.gameObject);
}

// Shared by real collisions and by the ray in HookingBoss::FixedUpdate, so a kinematic meteor
// lands by the same rules.
void HookingObject::OnContactWith(GameObject& contact) {
  GameObject* other = &contact;
  const bool floor = other->CompareTag("Floor");
  // Comes before the areWePlaying test, so the meteor stops at the floor even when the game is
  // already over.
  if (isBoss && bossIsMeteor && gameObject().CompareTag("DestroysCharacter") && floor)
    if (HookSpecialBranches* s = specialBranches()) s->MeteorTouchedFloor(*this);
  GameManager* g = gm();
  if (isRearObject || isVehicle || !g || !g->areWePlaying) return;
  if (isCandy && !isKey && !isTurboItem() && floor) {
    // The tween may finish after the object is gone; a Ref reads as null then, where a plain
    // pointer would dangle.
    Ref<GameObject> self(&gameObject());
    Scale(transform(), 0.0f, 0.15f).OnComplete([self] {
      if (GameObject* o = self.Get()) o->SetActive(false);
    });
    DisableColliders();
  }
  // Touching the floor saves only objects tagged for it, plus candy in a bonus level.
  const bool savesOnFloor = gameObject().CompareTag("DestroysCharacter") ||
                            gameObject().CompareTag("SaveAfterReachingFloor") ||
                            (isCandy && g->isBonusLevel);
  if (notSavedByFloor || !floor || !savesOnFloor) return;
  SetObjectAsSaved(false);
  savedByFloor = true;
  if (HookSpecialBranches* s = specialBranches()) s->KillBossMovement(*this);
  HookPerson* person = characterController();
  // SetObjectAsSaved may have returned at step 6, for example because of the layer, without
  // starting the next object. This block covers that case.
  if (!isCandy && !isBomb() &&
      ((!nextObjectActivated && !isCharacter) || (person && !person->hasBeenSaved))) {
    LevelView* mine = selfLevel.Get();
    // Set, so that a bouncing object starts one next object, not one per bounce.
    if (mine && !mine->isConnectionLevel && BelongsToCurrentPhase() && !fallWithPreviousObject &&
        !nextObjectActivated)
      StartNextObject();
  }
}

// ---- leaving the screen

void HookingObject::OnScreenExit() {
  GameManager* g = gm();
  // 1.
  appearedOnScreen = false;
  BreakAllHooks();
  // 2.
  if (!dontDissapearWhenOffscreen && gameObject().activeInHierarchy())
    StartSequence(DelayedDeactivation());
  // 3.
  if (!isCharacter && !hardToLiftObject) DisableColliders();
  // 4.
  if (losesIfOutOfScreenDown) {
    // Below the bottom edge and unsaved is a loss. Leaving by another side, or already saved,
    // counts as a save and pays.
    if (objview::ViewportY(transform().position()) < 0 && !isSaved) {
      if (g) g->EndGame(false, false);
    } else {
      SetObjectAsSaved(false);
      PayExitCoins();
    }
  }
  // 5. The flag wins: such an object stays.
  if (isSaved && !dontDissapearWhenOffscreen) {
    objview::DetachTrail(*this);
    gameObject().SetActive(false);
  }
  // 6.
  if (loseIfGoesOffScreen && g) {
    // In challenge mode leaving the screen loses even for a saved object. Otherwise it must be
    // unsaved, in the current phase, and the phase still running.
    if ((BelongsToCurrentPhase() && !g->waitingToEndPhase && !isSaved) || g->IsChallengeMode())
      g->EndGame(false, false);
  }
  // 7.
  bool skipToVehicle = false;
  if (isCharacter) {
    HookPerson* p = characterController();
    HookPersonRoutine* r = characterAnimController();
    const bool bad = r && r->isBadGuy;
    const bool haunter = r && r->haunterCharacter;
    const bool robbed = r && r->isRobber && r->robberAlreadyRobbed;
    // The order of the cases matters. A robber with a victim loses the game before the tests on
    // bad guys are reached, and a haunter who is bad counts as defeated when it leaves, where
    // other unsaved bad guys explode, robbers excepted.
    if (haunter && !bad && BelongsToCurrentPhase() && g && !g->waitingToEndPhase) {
      if (p) p->Explode();
    } else if (robbed) {
      if (g) g->EndGame(false, false);
    } else if (bad && haunter && !isSaved) {
      SetObjectAsSaved(false);
      Deactivate();
    } else if (bad && isSaved) {
      // A captured bad guy has had his save and his coins, so step 8 is passed over.
      skipToVehicle = true;
    } else if (bad && !isSaved && !haunter && !(r && r->isRobber)) {
      if (p) p->Explode();
    }
  }
  // 8.
  if (!skipToVehicle) {
    // Tested before the save two lines down, so an object that becomes saved just by leaving is
    // not paid here.
    if (isSaved && !isCharacter) PayExitCoins();
    LevelView* mine = selfLevel.Get();
    if (!isCharacter && mine && !mine->isConnectionLevel && !isVehicle) SetObjectAsSaved(false);
  }
  // 9.
  if (HookVehicle* v = vehicleBehaviour()) {
    LevelView* mine = selfLevel.Get();
    // Runs even when step 8 was skipped; a vehicle was kept out of the save there and settles its
    // own exit here.
    if (BelongsToCurrentPhase() && mine && !mine->isConnectionLevel) v->VehicleOutOfScreen();
  }
}

// ---- timers

Sequence HookingObject::EmergencyTimeOut() {
  co_await WaitSeconds(timeUntilTimeOut);
  GameManager* g = gm();
  const Rigidbody* rb = rBody.Get();
  const float speed = rb ? rb->velocity().Length() : 0;
  // Only an object that has come to rest counts as saved when time runs out; one still moving at
  // 0.25 or more is left to the floor or the screen edge. Without a body the speed is 0.
  if (!isSaved && g && g->areWePlaying && gameObject().activeInHierarchy() && speed < 0.25f)
    SetObjectAsSaved(false);
}

Sequence HookingObject::DelayedForceWin() {
  co_await WaitSeconds(0.75f);
  // Once: the event and the win too.
  if (forcedWin) co_return;
  forcedWin = true;
  GameManager* g = gm();
  if (!g) co_return;
  // Reported before the game ends; for phase index 2 the text finishes with "_Phase_2".
  g->DesignEvent("PhaseComplete:" + g->GetLevelAndIndex() + "_Phase_" +
                 std::to_string(g->currentPhaseIndex));
  g->EndGame(true, false);
}

}  // namespace sr

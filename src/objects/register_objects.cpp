/*
 * Ties the component classes of this module to string names, so that their settings can be filled
 * in and their operations called by name, for example from scene events. HookingSettings holds the
 * list shared by HookingObject and HookingBomb; RegisterObjectsComponents calls it for both and
 * then registers the other types one by one. The strings are independent of the C++ names:
 * renaming a member leaves them valid, while changing a string breaks whatever refers to it.
 */
#include "objects/objects.h"
#include "platform/physics/physics.h"

namespace sr {

namespace {

// Every setting and operation of a hookable object, on HookingObject and on the types
// derived from it (HookingBomb).
template <class T>
ComponentTypeBuilder<T> HookingSettings(ComponentTypeBuilder<T> b) {
  using H = HookingObject;
  // The pointers are to HookingObject members even when T is HookingBomb, so one list serves both.
  // The word template is needed because the type of b depends on T; without it the following <
  // would be read as less-than. Names need not match the methods: "SetAsSaved" calls
  // SetAsSavedFromEvent, while "SetObjectAsSaved" is a separate operation.
  b.Field("objectWeight", &H::objectWeight)
      .Field("forceEmergencyCountdown", &H::forceEmergencyCountdown)
      .Field("dontDissapearWhenOffscreen", &H::dontDissapearWhenOffscreen)
      .Field("attachToAnotherObject", &H::attachToAnotherObject)
      .Field("followAttachedRotation", &H::followAttachedRotation)
      .Field("extraOutScreenMargin", &H::extraOutScreenMargin)
      .Field("overridesRigidbodyMass", &H::overridesRigidbodyMass)
      .Field("isCandy", &H::isCandy)
      .Field("shakeOnHook", &H::shakeOnHook)
      .Field("ignoreHookAfterSaved", &H::ignoreHookAfterSaved)
      .Field("ignoreHooks", &H::ignoreHooks)
      .Field("shortRope", &H::shortRope)
      .Field("hardToLiftObject", &H::hardToLiftObject)
      .Field("pullingForce", &H::pullingForce)
      .Field("activationDelay", &H::activationDelay)
      .template Field<bool>("fallWithPreviousObject", &H::fallWithPreviousObject)
      .Field("forceObjectsToFall", &H::forceObjectsToFall)
      .Field("isTemplate", &H::isTemplate)
      .template Field<bool>("isScenarioObject", &H::isScenarioObject)
      .Field("notSavedByFloor", &H::notSavedByFloor)
      .Field("notLevelRequirement", &H::notLevelRequirement)
      .Field("isJointBreakingObject", &H::isJointBreakingObject)
      .template Field<bool>("interactiveSinceStartup", &H::interactiveSinceStartup)
      .Field("initialForce", &H::initialForce)
      .Field("loseIfGoesOffScreen", &H::loseIfGoesOffScreen)
      .Field("losesIfOutOfScreenDown", &H::losesIfOutOfScreenDown)
      .template Field<float>("cameraActivationOffset", &H::cameraActivationOffset)
      .Field("customActivationSequence", &H::customActivationSequence)
      .Field("neverDisableColliders", &H::neverDisableColliders)
      .Field("notActivateChildColliders", &H::notActivateChildColliders)
      .Field("OnObjectLifted", &H::OnObjectLifted)
      .Field("OnObjectActivated", &H::OnObjectActivated)
      .Field("OnObjectHooked", &H::OnObjectHooked)
      .Field("timeUntilTimeOut", &H::timeUntilTimeOut)
      .Field("hardPullWhenHooked", &H::hardPullWhenHooked)
      .template Field<bool>("isBoss", &H::isBoss)
      .Field("bossIsMeteor", &H::bossIsMeteor)
      .Field("speed", &H::speed)
      .Field("nestedObject", &H::nestedObject)
      .Field("bossTrail", &H::bossTrail)
      .Field("bossTextNotAligned", &H::bossTextNotAligned)
      .Operation("StartInteraction", &H::StartInteraction)
      .Operation("SetObjectAsSaved", &H::SetObjectAsSaved)
      .Operation("SetAsSaved", &H::SetAsSavedFromEvent)
      .Operation("TurnUnsafe", &H::TurnUnsafe)
      .Operation("BreakAllHooks", &H::BreakAllHooks)
      .Operation("DisableColliders", &H::DisableColliders)
      .Operation("MakeCoins", &H::MakeCoins)
      .Operation("UnattachObject", &H::UnattachObject)
      .Operation("UnfreezePosition", &H::UnfreezePosition)
      .Operation("SetIgnoreHooks", &H::SetIgnoreHooks)
      .Operation("ForceActivation", &H::ForceActivation)
      .Operation("ForceOtherObjectsToFall", &H::ForceOtherObjectsToFall)
      .Operation("StartEmergencyTimer", &H::StartEmergencyTimer);
  // Handing the builder back lets the caller chain the fields that only a derived type has.
  return b;
}

}  // namespace

void RegisterObjectsComponents(ComponentRegistry& r) {
  HookingSettings(r.Register<HookingObject>("HookingObject"));
  // The shared list names TurnUnsafe through the base class, but the method is virtual, so on a
  // bomb the operation runs the bomb's override. A setting added to the shared list reaches bombs
  // without a change here.
  HookingSettings(r.Register<HookingBomb>("HookingBomb"))
      .Field("bombRadius", &HookingBomb::bombRadius)
      .Field("explosionTier", &HookingBomb::explosionTier)
      .Field("bombExplodingTime", &HookingBomb::bombExplodingTime)
      .Operation("Explode", &HookingBomb::Explode);
  // Its other settings, such as isBoss and speed, are registered with the HookingObject beside it.
  r.Register<HookingBoss>("HookingBoss")
      .Field("bossSpeedAfterSave", &HookingBoss::bossSpeedAfterSave);
  // Has no settings of its own: weight, force, falling flags and events are read from the
  // HookingObject passed to its methods.
  r.Register<PlaceholderObject>("PlaceholderObject");
  r.Register<BombPack>("BombPack").Field("bombClip", &BombPack::bombClip);
  using M = MatrioskaHookingObject;
  // firstParent has no entry here, so it cannot be set by this registration. ActivateInsideObject
  // takes an object, which the calling event has to supply.
  r.Register<M>("MatrioskaHookingObject")
      .Field("boxCollider", &M::boxCollider)
      .Field("rBody", &M::rBody)
      .Field("grandParent", &M::grandParent)
      .Operation("ActivateInsideObject", &M::ActivateInsideObject);
  using R = RearObjectBehaviour;
  // originalPosition is left out because Start overwrites it. StartMovement after StopMovement
  // goes on from where the object stands, while Respawn waits respawnDelay and begins again from
  // the start.
  r.Register<R>("RearObjectBehaviour")
      .Field("velocity", &R::velocity)
      .Field("distance", &R::distance)
      .Field("delay", &R::delay)
      .Field("isRollingObject", &R::isRollingObject)
      .Field("rollingAxis", &R::rollingAxis)
      .Field("rollSpeed", &R::rollSpeed)
      .Field("countAsInteractiveObject", &R::countAsInteractiveObject)
      .Field("isCharacter", &R::isCharacter)
      .Field("respawnDelay", &R::respawnDelay)
      .Operation("StartMovement", &R::StartMovement)
      .Operation("StopMovement", &R::StopMovement)
      .Operation("Respawn", &R::Respawn);
  using S = HookingObjectSpawner;
  // The spelling "loosesIfOutOfScreenDown" differs from "losesIfOutOfScreenDown" on HookingObject;
  // they are two separate names, so keep each as it is.
  r.Register<S>("HookingObjectSpawner")
      .Field("hookingObjects", &S::hookingObjects)
      .Field("initialForce", &S::initialForce)
      .Field("rotationForce", &S::rotationForce)
      .Field("initialForceMaxRandomOffset", &S::initialForceMaxRandomOffset)
      .Field("spawningNumber", &S::spawningNumber)
      .Field("spawningPeriod", &S::spawningPeriod)
      .Field("loosesIfOutOfScreenDown", &S::loosesIfOutOfScreenDown)
      .Field("OnObjectSpawned", &S::OnObjectSpawned)
      .Operation("StartSpawning", &S::StartSpawning)
      .Operation("StartSpawningDelayed", &S::StartSpawningDelayed);
  using F = FallingObjSpawner;
  r.Register<F>("FallingObjSpawner")
      .Field("rockPrefab", &F::rockPrefab)
      .Field("rockRange", &F::rockRange)
      .Field("rockMinSpawnFrequency", &F::rockMinSpawnFrequency)
      .Field("rockMaxSpawnFrequency", &F::rockMaxSpawnFrequency)
      .Field("minScaleSize", &F::minScaleSize)
      .Field("maxScaleSize", &F::maxScaleSize)
      .Operation("StartSpawning", &F::StartSpawning);
  // RearObjectBehaviour also calls GoAndSave directly, passing its own object, when it reaches the
  // objective's trigger.
  r.Register<FinalSavingPlattform>("FinalSavingPlattform")
      .Operation("GoAndSave", &FinalSavingPlattform::GoAndSave);
  r.Register<SafeZoneTrigger>("SafeZoneTrigger");
  // SetSaved(true) holds the event back and SetSaved(false) allows it again, but once the object
  // has left the view nothing here resets outOfScreenLeft.
  r.Register<OutOfScreenChecker>("OutOfScreenChecker")
      .Field("OnHoleOut", &OutOfScreenChecker::OnHoleOut)
      .Operation("SetSaved", &OutOfScreenChecker::SetSaved);
  // hookingObject may stay empty: Awake then takes the HookingObject on the same object. The
  // operation acts at once, without the 1 s wait that Update keeps.
  r.Register<OutOfScreenCharacterChecker>("OutOfScreenCharacterChecker")
      .Field("hookingObject", &OutOfScreenCharacterChecker::hookingObject)
      .Operation("DeactivateCharacter", &OutOfScreenCharacterChecker::DeactivateCharacter);
  r.Register<RigidbodySpeedLimiter>("RigidbodySpeedLimiter")
      .Field("maxSpeed", &RigidbodySpeedLimiter::maxSpeed);
  // The depth limit is a compile-time constant, so there is no field for it.
  r.Register<OutDestroyer>("OutDestroyer");
  // The markers are empty classes, registered so that they too can be referred to by name.
  r.Register<FallingCharactersSafeZone>("FallingCharactersSafeZone");
  r.Register<FallingObjectTrigger>("FallingObjectTrigger");
  r.Register<ObjectSaver>("ObjectSaver");
  r.Register<ChestKey>("ChestKey");
  r.Register<LoopItemList>("LoopItemList").Field("itemPrefabs", &LoopItemList::itemPrefabs);
  using I = ItemsManager;
  // Placeholders get their items from this component through GetItemByWeight. With no ItemsManager
  // present, a placeholder that is not a testing block finds no source and stays itself.
  r.Register<I>("ItemsManager")
      .Field("itemsByLoop", &I::itemsByLoop)
      .Field("explosivePrefabs", &I::explosivePrefabs)
      .Field("smallExplosiveProbs", &I::smallExplosiveProbs)
      .Field("mediumExplosiveProbs", &I::mediumExplosiveProbs)
      .Field("bigExplosiveProbs", &I::bigExplosiveProbs)
      .Field("candyPrefabs", &I::candyPrefabs)
      .Field("maxCandies", &I::maxCandies)
      .Field("candyProbs", &I::candyProbs)
      .Field("maxKeys", &I::maxKeys)
      .Field("keyProbs", &I::keyProbs)
      .Field("keyPrefab", &I::keyPrefab)
      .Field("turboWebItemPrefab", &I::turboWebItemPrefab)
      .Field("candyCooldown", &I::candyCooldown)
      .Operation("SpawnKey", &I::SpawnKey)
      .Operation("SpawnCandy", &I::SpawnCandy)
      .Operation("SpawnTurboItem", &I::SpawnTurboItem)
      .Operation("ViewVideoForTurbo", &I::ViewVideoForTurbo);
}

}  // namespace sr

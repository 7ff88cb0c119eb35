/*
 * Registers the robbery, drone, animal, ambulance and jail classes with their settings and
 * operations. The chains are independent: a name need only be unique within its own class, which
 * is why moveSpeed and endGameDelay can be used again elsewhere. The short aliases only keep the
 * member pointers brief and have no effect on the names in files.
 */
#include "hazards/ambulance_controller.h"
#include "hazards/animal_controller.h"
#include "hazards/animal_spawner.h"
#include "hazards/black_jail_controller.h"
#include "hazards/drone_controller.h"
#include "hazards/drone_spawner.h"
#include "hazards/hazards.h"
#include "hazards/robber_escape.h"
#include "hazards/robber_target.h"

namespace sr {

void RegisterLootComponents(ComponentRegistry& r) {
  using B = RobberTarget;
  // The owner and the position and rotation in the hand are settings of the target itself, so they
  // are written with the object and not with the person who carries it.
  r.Register<RobberTarget>("RobberTarget")
      .Field("isInVictimsHands", &B::isInVictimsHands)
      .Field("owner", &B::owner)
      .Field("bagPositionInHand", &B::bagPositionInHand)
      .Field("bagRotationInHand", &B::bagRotationInHand)
      .Field("OnTargetRobbed", &B::OnTargetRobbed)
      .Field("OnObjectDropped", &B::OnObjectDropped)
      .Operation("FreeObject", &B::FreeObject)
      .Operation("KillBehaviour", &B::KillBehaviour);

  using E = RobberEscape;
  // The three waits run one after another in RobberEscape::Escape, so they add up: 1, 2 and 3 s
  // end the game 6 s after the first robber gets in. vehicleVibrato affects only the shake before
  // the drive, while vehicleElasticity affects only the bump when a robber enters. The running
  // values escapeAlreadyActivated and robbersInside are not exposed.
  r.Register<RobberEscape>("RobberEscape")
      .Field("escapeVehicle", &E::escapeVehicle)
      .Field("vehicleSpeed", &E::vehicleSpeed)
      .Field("accelerationDuration", &E::accelerationDuration)
      .Field("vibrationStrength", &E::vibrationStrength)
      .Field("vehicleVibrato", &E::vehicleVibrato)
      .Field("vehicleElasticity", &E::vehicleElasticity)
      .Field("robberUpDuration", &E::robberUpDuration)
      .Field("robberUpVibrationStrength", &E::robberUpVibrationStrength)
      .Field("smokePlaceholder", &E::smokePlaceholder)
      .Field("waitBeforeAccelerate", &E::waitBeforeAccelerate)
      .Field("waitBeforeEscape", &E::waitBeforeEscape)
      .Field("waitBeforeLoose", &E::waitBeforeLoose)
      .Operation("RobberUpEffect", &E::RobberUpEffect);

  using S = DroneSpawner;
  // Ordinary and super drones have their own template and their own count, so a file must give
  // both parts of a pair to describe one kind.
  r.Register<DroneSpawner>("DroneSpawner")
      .Field("dronePrefab", &S::dronePrefab)
      .Field("superDronePrefab", &S::superDronePrefab)
      .Field("nDrones", &S::nDrones)
      .Field("nSuperDrones", &S::nSuperDrones)
      .Field("timeBetweenAttacks", &S::timeBetweenAttacks)
      .Field("shutdownToEndLevel", &S::shutdownToEndLevel)
      .Field("bossAppearsAfterMinions", &S::bossAppearsAfterMinions)
      .Field("needsToBeActivated", &S::needsToBeActivated)
      .Field("OnDronesDestroyed", &S::OnDronesDestroyed)
      .Operation("Activate", &S::Activate)
      .Operation("DroneDown", &S::DroneDown);

  using D = DroneController;
  // "RecieveHit" is the exact text a file must use; correcting it here alone would leave existing
  // files naming an unknown operation.
  r.Register<DroneController>("DroneController")
      .Field("moveSpeed", &D::moveSpeed)
      .Field("smoothMovement", &D::smoothMovement)
      .Field("xRange", &D::xRange)
      .Field("yRange", &D::yRange)
      .Field("timeBeforeAttack", &D::timeBeforeAttack)
      .Field("hitsBeforeShutdown", &D::hitsBeforeShutdown)
      .Field("hitStunDuration", &D::hitStunDuration)
      .Operation("RecieveHit", &D::RecieveHit)
      .Operation("StartRoaming", &D::StartRoaming);

  using A = AnimalSpawner;
  // "HideAnimals" here is an operation of the spawner. A component class of the same name is
  // registered with the set pieces, and the two do not clash because one is looked up within a
  // class and the other among classes.
  r.Register<AnimalSpawner>("AnimalSpawner")
      .Field("spawningPoints", &A::spawningPoints)
      .Field("animalPrefab", &A::animalPrefab)
      .Field("levelCenter", &A::levelCenter)
      .Field("numberOfSpawns", &A::numberOfSpawns)
      .Field("spawnFrequency", &A::spawnFrequency)
      .Field("inclination", &A::inclination)
      .Field("endGameWhenFinished", &A::endGameWhenFinished)
      .Operation("StartSpawning", &A::StartSpawning)
      .Operation("StopSpawning", &A::StopSpawning)
      .Operation("HideAnimals", &A::HideAnimals);

  using C = AnimalController;
  r.Register<AnimalController>("AnimalController")
      .Field("unparentOnScape", &C::unparentOnScape)
      .Field("unparentDelay", &C::unparentDelay)
      .Field("moveSpeed", &C::moveSpeed)
      .Operation("ScapeForwards", &C::ScapeForwards);

  using M = AmbulanceController;
  // StartSequence is also the name of the call other components use to run a Sequence. C++ looks
  // in the controller's own class first, so a method declared there is the one bound to this
  // operation.
  r.Register<AmbulanceController>("AmbulanceController")
      .Field("timeBeforeOpenDoors", &M::timeBeforeOpenDoors)
      .Field("strecher", &M::strecher)
      .Field("forceCompensation", &M::forceCompensation)
      .Operation("StartSequence", &M::StartSequence);

  using J = BlackJailController;
  r.Register<BlackJailController>("BlackJailController")
      .Field("lowBasePivot", &J::lowBasePivot)
      .Field("OnLowBaseOpen", &J::OnLowBaseOpen)
      .Field("endGameDelay", &J::endGameDelay)
      .Operation("OpenLowBase", &J::OpenLowBase)
      .Operation("SavedPrisioner", &J::SavedPrisioner);
}

}  // namespace sr

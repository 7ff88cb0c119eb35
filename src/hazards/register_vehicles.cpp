/*
 * Registers the vehicle class, by far the largest chain here, and the three trigger classes that
 * go with it. Most vehicle members are plain settings that shape how it moves, appears and ends;
 * the operations at the end of the chain let events start, stop or overturn it.
 */
#include "hazards/hazards.h"
#include "hazards/vehicle_behaviour.h"
#include "hazards/vehicle_triggers.h"

namespace sr {

void RegisterVehicleComponents(ComponentRegistry& r) {
  using V = VehicleBehaviour;
  // The two enum settings list their words inline since no other class uses them. Only Right, Left
  // and Up can be written as a direction, and the case must match: "CAR" but "Right". Field<bool>
  // states the member type outright where the other calls let it be deduced. Flags such as
  // isFalling and isWobbling are exposed as settings, so a vehicle can be given that state from
  // the file.
  r.Register<VehicleBehaviour>("VehicleBehaviour")
      // "type" names the component in files, so the setting is written "vehicleType".
      .Enum("vehicleType", &V::type,
            {{"NONE", VehicleType::NONE}, {"CAR", VehicleType::CAR}, {"TRAIN", VehicleType::TRAIN}})
      .Enum("moveDirection", &V::moveDirection,
            {{"Right", MoveDirection::Right},
             {"Left", MoveDirection::Left},
             {"Up", MoveDirection::Up}})
      .Field("moveSpeed", &V::moveSpeed)
      .Field("normalMoveSpeed", &V::normalMoveSpeed)
      .Field("moveByTransform", &V::moveByTransform)
      .Field("simulateLateralMovement", &V::simulateLateralMovement)
      .Field("slowDownReachingCamera", &V::slowDownReachingCamera)
      .Field<bool>("dontStopWithHooks", &V::dontStopWithHooks)
      .Field("notEndGameAfterStoping", &V::notEndGameAfterStoping)
      .Field("keepKinematic", &V::keepKinematic)
      .Field("trackPassengers", &V::trackPassengers)
      .Field("trackedVehicleoffsetFromCamera", &V::trackedVehicleoffsetFromCamera)
      .Field("untrackedVehicleoffsetFromCamera", &V::untrackedVehicleoffsetFromCamera)
      .Field("hasEmergencyTimeout", &V::hasEmergencyTimeout)
      .Field("losesIfGoesOutScreen", &V::losesIfGoesOutScreen)
      .Field("runOutOfSceneAtEnd", &V::runOutOfSceneAtEnd)
      .Field("isAeroVehicle", &V::isAeroVehicle)
      .Field("comeFromSky", &V::comeFromSky)
      .Field("explodeAfterAppearing", &V::explodeAfterAppearing)
      .Field("isFalling", &V::isFalling)
      .Field("helix", &V::helix)
      .Field("wheels", &V::wheels)
      .Field("extraWheelSpeed", &V::extraWheelSpeed)
      .Field("colliders", &V::colliders)
      .Field("vehicleParts", &V::vehicleParts)
      .Field("turnoutPivot", &V::turnoutPivot)
      .Field("finalOverturnRotation", &V::finalOverturnRotation)
      .Field("isWobbling", &V::isWobbling)
      .Field("isSuperWobbling", &V::isSuperWobbling)
      .Field("dontStartTrigger", &V::dontStartTrigger)
      .Operation("StartMovement", &V::StartMovement)
      .Operation("StopMovement", &V::StopMovement)
      .Operation("WheelLifted", &V::WheelLifted)
      .Operation("OverturnVehicle", &V::OverturnVehicle)
      .Operation("SetExploded", &V::SetExploded)
      .Operation("OnPassengerLifted", &V::OnPassengerLifted);

  // This trigger and the next have nothing to set, so placing them is all a file can do;
  // VehicleKiller takes one setting, allTargets.
  r.Register<StopMovingTrigger>("StopMovingTrigger");
  r.Register<StopVehicleTrigger>("StopVehicleTrigger");
  r.Register<VehicleKiller>("VehicleKiller").Field("allTargets", &VehicleKiller::allTargets);
}

}  // namespace sr

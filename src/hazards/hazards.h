// Level hazards and set pieces: vehicles, holes and patches, bomb sequences, robbers' loot,
// drones, animals, rescue props and the minor props of the phase templates.
#pragma once

#include <vector>

#include "hazards/ambulance_controller.h"
#include "hazards/animal_controller.h"
#include "hazards/animal_spawner.h"
#include "hazards/black_jail_controller.h"
#include "hazards/drone_controller.h"
#include "hazards/drone_spawner.h"
#include "hazards/minor_props.h"
#include "hazards/objects_indicator.h"
#include "hazards/robber_escape.h"
#include "hazards/robber_target.h"
#include "hazards/trap.h"
#include "hazards/vehicle_behaviour.h"
#include "hazards/vehicle_triggers.h"
#include "platform/math/math.h"

namespace sr {

class ComponentRegistry;

// Registers every component of the module with its settings and the operations scene
// events call.
void RegisterHazardsComponents(ComponentRegistry& r);

// One per area; each lives in its register_<area>.cpp.
void RegisterVehicleComponents(ComponentRegistry& r);
void RegisterHoleComponents(ComponentRegistry& r);
void RegisterBombComponents(ComponentRegistry& r);
void RegisterLootComponents(ComponentRegistry& r);
void RegisterSetPieceComponents(ComponentRegistry& r);
void RegisterMarkerComponents(ComponentRegistry& r);

// What a player sees of an armed bomb in play: the marker spots of the parts still to pull and
// the one the marker rests on now (-1 while it moves or rests on no part).
struct ArmedBombView {
  std::vector<Vec3> spots;
  int markerSpot = -1;
};
std::vector<ArmedBombView> ArmedBombsInPlay();

// What a player sees of the drones and web switches in play: where each one is, and an id
// that stays the same while it lives.
struct WebTargetView {
  uint64_t id = 0;
  Vec3 position;
};
// Drones flying (not yet downed).
std::vector<WebTargetView> DronesInPlay();
// The colliders that flip a switch, an elevator or a traffic light.
std::vector<WebTargetView> WebSwitchesInPlay();

}  // namespace sr

/*
 * Passes one registry through the six hazard registration functions; a new group needs its call
 * here.
 */
#include "hazards/hazards.h"

namespace sr {

void RegisterHazardsComponents(ComponentRegistry& r) {
  RegisterVehicleComponents(r);
  RegisterHoleComponents(r);
  RegisterBombComponents(r);
  RegisterLootComponents(r);
  RegisterSetPieceComponents(r);
  RegisterMarkerComponents(r);
}

}  // namespace sr

#include "hazards/hazards.h"

namespace sr {

void RegisterVehicleComponents(ComponentRegistry& /*r*/) {}

}  // namespace sr

#include "hazards/hazards.h"

namespace sr {

void RegisterBombComponents(ComponentRegistry& /*r*/) {}

}  // namespace sr

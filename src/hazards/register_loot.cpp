#include "hazards/hazards.h"

namespace sr {

void RegisterLootComponents(ComponentRegistry& /*r*/) {}

}  // namespace sr

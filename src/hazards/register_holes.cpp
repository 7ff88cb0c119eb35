#include "hazards/hazards.h"

namespace sr {

void RegisterHoleComponents(ComponentRegistry& /*r*/) {}

}  // namespace sr

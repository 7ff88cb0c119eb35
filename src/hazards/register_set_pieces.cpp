#include "hazards/hazards.h"

namespace sr {

void RegisterSetPieceComponents(ComponentRegistry& /*r*/) {}

}  // namespace sr

// The chest screen of bonus levels and the skin-unlock bar of the results.
// docs/chests.md describes them.
#pragma once

#include "chests/chest_item.h"
#include "chests/chest_prizes.h"
#include "chests/chest_system.h"
#include "chests/progress_unlock_manager.h"
#include "chests/unlock_window.h"

namespace sr {

class ComponentRegistry;

void RegisterChestsComponents(ComponentRegistry& r);

}  // namespace sr

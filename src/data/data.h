// The game database and everything stored: record types, the database manager, the kinds
// of keys, localised texts, the device check and shared utilities. The key table itself is
// data/settings_keys.h.
#pragma once

#include "data/auto_localized_text.h"
#include "data/check_device.h"
#include "data/custom_sql_manager.h"
#include "data/db_manager.h"
#include "data/db_manager_base.h"
#include "data/key_types.h"
#include "data/records.h"
#include "data/system_language.h"
#include "data/vardo_utilities.h"

namespace sr {

// Registers DbManager and AutoLocalizedText for scene and template files.
void RegisterDataComponents(ComponentRegistry& r);

}  // namespace sr

// The game database as other modules use it: the database manager, the record types and the
// kinds of keys. Beside it (data/PUBLIC_HEADERS), each included only where it is used: the
// key table, localised text components, the device check, the shared utilities and the SQL
// component for code that opens a database of its own.
#pragma once

#include "data/db_manager.h"
#include "data/key_types.h"
#include "data/records.h"

namespace sr {

// Registers DbManager and AutoLocalizedText for scene and template files.
void RegisterDataComponents(ComponentRegistry& r);

}  // namespace sr

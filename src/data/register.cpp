/*
 * Makes two components known to the registry by name, with their editable fields and one callable
 * operation.
 */
#include "data/auto_localized_text.h"
#include "data/data.h"

namespace sr {

void RegisterDataComponents(ComponentRegistry& r) {
  r.Register<DbManager>("DbManager").Field("minVersionToResetDB", &DbManager::minVersionToResetDB);
  // The cast selects the Refresh overload that takes no arguments.
  r.Register<AutoLocalizedText>("AutoLocalizedText")
      .Field("localizedKey", &AutoLocalizedText::localizedKey)
      .Field("isUppercase", &AutoLocalizedText::isUppercase)
      .Operation("Refresh",
                 static_cast<void (AutoLocalizedText::*)()>(&AutoLocalizedText::Refresh));
}

}  // namespace sr

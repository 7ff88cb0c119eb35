/*
 * Registers the warning marker with its template and lifetime; MakeMarker is no operation, being
 * reached through CharacterMarkers.
 */
#include "hazards/hazards.h"
#include "hazards/objects_indicator.h"

namespace sr {

void RegisterMarkerComponents(ComponentRegistry& r) {
  r.Register<ObjectsIndicator>("ObjectsIndicator")
      .Field("indicatorPrefab", &ObjectsIndicator::indicatorPrefab)
      .Field("markerLifetime", &ObjectsIndicator::markerLifetime);
}

}  // namespace sr

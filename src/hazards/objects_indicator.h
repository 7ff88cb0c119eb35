// The warning marker above a person about to fall. Include "hazards/hazards.h", not this
// file.
#pragma once

#include "characters/characters.h"
#include "platform/core/core.h"

namespace sr {

class Camera;

// Made by people's warnings (CharacterBehaviour.MakeWarning): a marker at the top edge of
// the view above the person, or, from a connector, two sevenths in from the right edge;
// hidden 0.75 s later.
class ObjectsIndicator : public Component, public CharacterMarkers {
 public:
  TemplateRef indicatorPrefab;
  float markerLifetime = 0.75f;

  Transform* MakeMarker(CharacterBehaviour& character, bool fromConnector) override;
  // Where a marker for a person at `person` goes.
  static Vec3 MarkerPosition(const Camera& cam, const Vec3& person, bool fromConnector);

 private:
  Sequence HideLater(Ref<GameObject> marker);
};

}  // namespace sr

// A blob shadow on the floor under a falling object: full size on contact, none from
// 3.5 units up.
#pragma once

#include "flow/flow.h"

namespace sr {

class ShadowManager : public Component {
 public:
  Ref<InteractiveObject> fallingObject;
  float maxScale = 1;
  bool initialized = false;

  // Scene events: starts following the object (nothing when it has no collider).
  void Initialize(InteractiveObject* objectToAddShadow);
  void Update() override;

  // Uniform scale for a vertical distance between object and shadow.
  static float ScaleFor(float maxScale, float distance);

 private:
  void Hide();
  bool hasFloor_ = false;
  float floorY_ = 0;
};

}  // namespace sr

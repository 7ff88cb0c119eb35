// A HUD bar of the distance travelled. Include "results/results.h", not this file.
#pragma once

#include "platform/core/core.h"
#include "platform/math/math.h"
#include "platform/tween/tween.h"

namespace sr {

class Image;

class LevelDistanceBar : public Component {
 public:
  Ref<Image> barFill;
  float distance = 0;
  float targetFill = 0;

  void Setup(Vec3 initialPos, Vec3 finalPos);
  void UpdateLevelBar(float x);

 private:
  Tween fill_;
};

}  // namespace sr

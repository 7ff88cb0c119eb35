// A scripted tutorial of a phase, one spotlight step per ActivateTutorial call (wired to
// level events), plus the bomb spotlight. Include "screens/screens.h", not this file.
#pragma once

#include <vector>

#include "platform/core/core.h"
#include "platform/math/math.h"

namespace sr {

class TutorialHelper1 : public Component {
 public:
  int fingerId = 1;
  float bombMaskScale = 0.1160773f;
  Vec3 bombMaskPosition{-1.44f, 0, 0};  // from this object
  int currentTutorial = -1;
  std::vector<Vec3> positions;  // spotlight of each step, from this object
  std::vector<float> maskScales;
  std::vector<Ref<GameObject>> boxCollidersDeactivable;  // the trigger box of each step

  void ActivateTutorial();
  void DeactivateTutorial();
  void ActivateBombTutorial();

  // Where the finger touches at a step, from this object.
  static Vec3 FingerOffset(int step);
};

}  // namespace sr

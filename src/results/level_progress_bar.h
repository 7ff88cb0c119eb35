// A HUD bar with two modes: a web budget with three stars (A) and a score (B).
// Include "results/results.h", not this file.
#pragma once

#include <vector>

#include "platform/core/core.h"
#include "platform/tween/tween.h"

namespace sr {

class Image;

class LevelProgressBar : public Component {
 public:
  Ref<Image> barFill;
  Ref<GameObject> barStartLimit, barEndLimit;
  TemplateRef barStarPrefab;

  // ---- run-time
  int maxRopes = 0;
  std::vector<int> ropesToLoseStars;
  int ropesThrown = 0;
  int nextStar = 0;  // index of the next star that can be lost
  std::vector<Ref<GameObject>> stars;
  int score = 0;
  int target = 0;

  void SetupModeA(int maxRopes, std::vector<int> ropesToLoseStars);
  void UpdateLevelBarModeA();
  void SetupModeB(int target);
  void UpdateLevelBarModeB(int add);
  // What the fill animates to now (0..1).
  float targetFill = 1;

 private:
  void AnimateFill(float to);
  Tween fill_;
};

}  // namespace sr

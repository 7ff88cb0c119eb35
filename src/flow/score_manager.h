// The HUD score and stars. Include "flow/flow.h", not this file.
#pragma once

#include "platform/core/core.h"

namespace sr {

class ScoreManager : public Component {
 public:
  int currentStars = 0;

  int currentScore() const { return currentScore_; }
  void SetCurrentScore(int score);  // refreshes the HUD
  void AddScore(int n);
  void EarnStar();
  void LoseStar();

 private:
  int currentScore_ = 0;
};

}  // namespace sr

/*
 * Turns travelled x into a bar fill: Setup fixes the full length and empties the bar, and each
 * later update replaces the running tween with one towards the new share.
 */
#include "results/level_distance_bar.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/ui/ui.h"

namespace sr {

void LevelDistanceBar::Setup(Vec3 initialPos, Vec3 finalPos) {
  distance = finalPos.x - initialPos.x - 0.4f;
  targetFill = 0;
  if (Image* img = barFill.Get()) img->SetFillAmount(0);
  if (distance <= 0) LogError("LevelDistanceBar: a distance of {} cannot fill the bar", distance);
}

void LevelDistanceBar::UpdateLevelBar(float x) {
  // With a distance of 20, an x of 5 gives 0.25; a distance of zero or less gives 0 without
  // dividing.
  targetFill = distance > 0 ? std::clamp(x / distance, 0.0f, 1.0f) : 0.0f;
  fill_.Kill();
  if (Image* img = barFill.Get()) fill_ = FillAmountTo(*this, *img, targetFill, 0.25f);
}

}  // namespace sr

/*
 * Drives one fill image in two ways: draining from full as throws are counted, or filling from
 * empty as points are added. The setup call of a mode resets its counters and sets the fill at
 * once. The update calls then go through AnimateFill, which records the target and replaces the
 * running tween. In mode A, a throw past a star's limit also makes the scene's ScoreManager lose a
 * star.
 */
#include "results/level_progress_bar.h"

#include <cmath>

#include "data/data.h"
#include "data/vardo_utilities.h"
#include "flow/flow.h"
#include "platform/log/log.h"
#include "platform/ui/ui.h"

namespace sr {

void LevelProgressBar::AnimateFill(float to) {
  targetFill = to;
  fill_.Kill();
  if (Image* img = barFill.Get()) fill_ = FillAmountTo(*this, *img, to, 0.25f);
}

void LevelProgressBar::SetupModeA(int maxRopesValue, std::vector<int> ropesToLose) {
  maxRopes = maxRopesValue;
  ropesToLoseStars = std::move(ropesToLose);
  ropesThrown = 0;
  nextStar = 0;
  targetFill = 1;
  if (Image* img = barFill.Get()) img->SetFillAmount(1);
  // Setup may run again for another budget, so the markers of the previous one go first.
  for (auto& s : stars)
    if (s) Destroy(s.Get());
  stars.clear();
  if (maxRopes <= 0) {
    LogError("LevelProgressBar: a web budget of {} has no room for stars", maxRopes);
    return;
  }
  GameObject* start = barStartLimit.Get();
  GameObject* end = barEndLimit.Get();
  if (!start || !end || !barStarPrefab) return;
  const Vec3 a = start->transform().position();
  const Vec3 b = end->transform().position();
  // Limits 200 units apart and a budget of 10 make a step of 20, so a star with limit 3 stands 60
  // units from the start limit.
  const float step = std::fabs(a.x - b.x) / static_cast<float>(maxRopes);
  const Vec3 right = start->transform().TransformDirection({1, 0, 0});
  for (size_t i = 0; i < ropesToLoseStars.size() && i < 3; ++i) {
    const Vec3 p = a - right * (step * static_cast<float>(ropesToLoseStars[i]));
    if (GameObject* star = Instantiate(barStarPrefab, p, Quat{}, transform().parent()))
      stars.push_back(star);
  }
}

void LevelProgressBar::UpdateLevelBarModeA() {
  ++ropesThrown;
  const float fill = maxRopes > 0 ? VardoUtilities::Remap(static_cast<float>(ropesThrown), 0,
                                                          static_cast<float>(maxRopes), 1, 0)
                                  : 0.0f;
  AnimateFill(std::clamp(fill, 0.0f, 1.0f));
  // A throw equal to the limit costs nothing: with limits 3, 5 and 8, the fourth throw loses the
  // first star. One call takes at most one star.
  if (nextStar < 3 && nextStar < static_cast<int>(ropesToLoseStars.size()) &&
      ropesThrown > ropesToLoseStars[nextStar]) {
    ++nextStar;
    if (ScoreManager* sm = FindObjectOfType<ScoreManager>()) sm->LoseStar();
  }
}

void LevelProgressBar::SetupModeB(int targetScore) {
  target = targetScore;
  score = 0;
  targetFill = 0;
  if (Image* img = barFill.Get()) img->SetFillAmount(0);
  if (target <= 0) LogError("LevelProgressBar: a score target of {} cannot fill the bar", target);
}

void LevelProgressBar::UpdateLevelBarModeB(int add) {
  score += add;
  const float fill = target > 0 ? static_cast<float>(score) / static_cast<float>(target) : 0.0f;
  AnimateFill(std::clamp(fill, 0.0f, 1.0f));
}

}  // namespace sr

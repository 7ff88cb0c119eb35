/*
 * Runs a bar that sweeps back and forth and turns the moment of the tap into a reward multiplier.
 * Each tween update moves the arrow and calls CheckCurrentMultiplier, which maps fill to section,
 * section to multiplier, and section to the highlighted label. A tap stops the sweep and hands the
 * last multiplier to WinResults.
 */
#include "results/timing_results_button_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui.h"
#include "results/results_common.h"
#include "results/win_results.h"

namespace sr {

int TimingResultsButtonController::Section2Multiplier(int section) {
  // The middle of the bar pays most. The table is fixed at eight entries, so a bar with fewer
  // sections uses only the first ones.
  static constexpr int kTable[] = {2, 3, 4, 5, 5, 4, 3, 2};
  if (section < 0 || section >= 8) return 2;
  return kTable[section];
}

int TimingResultsButtonController::SectionFor(float fill, int sections) {
  if (sections <= 0) return 0;
  // With 8 sections, a fill of 0.6 gives 4.8 and so section 4, which pays x5.
  const int s = static_cast<int>(std::floor(static_cast<float>(sections) * fill));
  // A full bar belongs to the last section, not to one past the end.
  return std::clamp(s, 0, sections - 1);
}

int TimingResultsButtonController::LabelFor(int section, int sections, int labelCount) {
  // The two middle sections share one label: with 8 sections and 7 labels, sections 3 and 4 both
  // give label 3, and section 7 gives label 6. Without labels the result is -1, which matches no
  // index.
  int label = section >= sections / 2 ? section - 1 : section;
  if (labelCount <= 0) return -1;
  return std::clamp(label, 0, labelCount - 1);
}

void TimingResultsButtonController::Start() {
  // Arrow positions are computed from this noted start, so updates do not add up errors.
  if (RectTransform* a = arrow.Get()) arrowStartX_ = a->anchoredPosition.x;
  // Attached before the filler check, so taps are reported even without a bar image.
  if (Button* b = playerButton.Get()) {
    Ref<TimingResultsButtonController> self(this);
    clickListener_ = b->onClick.AddListener([self] {
      if (auto* me = self.Get()) me->OnPlayerClicked();
    });
  }
  Image* img = filler.Get();
  if (!img) return;
  img->SetFillAmount(0);
  CheckCurrentMultiplier(0);
  Ref<TimingResultsButtonController> self(this);
  fill_ = To<float>(
              *this, [img] { return img->fillAmount; }, [img](float f) { img->SetFillAmount(f); },
              1.0f, 1.0f)  // from an empty bar: one sweep a second
              .SetEase(Ease::Linear)
              .SetLoops(-1, LoopType::Yoyo)
              .OnUpdate([self] {
                TimingResultsButtonController* me = self.Get();
                if (!me) return;
                Image* f = me->filler.Get();
                if (!f) return;
                if (RectTransform* a = me->arrow.Get()) {
                  const float width =
                      me->parentRectTrransform ? me->parentRectTrransform->rect().width : 0;
                  a->SetAnchoredPosition(
                      {me->arrowStartX_ + width * f->fillAmount, a->anchoredPosition.y});
                }
                me->CheckCurrentMultiplier(f->fillAmount);
              });
}

void TimingResultsButtonController::OnDestroy() {
  if (Button* b = playerButton.Get()) b->onClick.RemoveListener(clickListener_);
}

void TimingResultsButtonController::CheckCurrentMultiplier(float fill) {
  currentSection = SectionFor(fill, fillAmountSections);
  currentMultiplier = Section2Multiplier(currentSection);
  if (Text* t = buttonText.Get())
    t->SetText("+" + std::to_string(results::CompletionReward() * currentMultiplier));
  highlightedLabel =
      LabelFor(currentSection, fillAmountSections, static_cast<int>(multiplierText.size()));
  for (size_t i = 0; i < multiplierText.size(); ++i) {
    if (Text* t = multiplierText[i].Get())
      t->SetColor(static_cast<int>(i) == highlightedLabel ? normalColor : transparentColor);
  }
}

void TimingResultsButtonController::OnPlayerClicked() {
  // The sweep stops before the report, so the bar stays at the multiplier that was sent.
  fill_.Kill();
  stopped = true;
  if (WinResults* w = winResults.Get()) w->OnRewardMultiplyPress(currentMultiplier);
}

}  // namespace sr

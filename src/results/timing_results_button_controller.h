// The timing bar of the win panel: an arrow sweeps back and forth over multiplier
// sections and the player stops it. Include "results/results.h", not this file.
#pragma once

#include <vector>

#include "platform/core/core.h"
#include "platform/math/math.h"
#include "platform/tween/tween.h"

namespace sr {

class Image;
class Text;
class Button;
class RectTransform;
class WinResults;

class TimingResultsButtonController : public Component {
 public:
  int fillAmountSections = 8;
  int currentMultiplier = 1;
  int currentSection = 0;
  int highlightedLabel = 0;
  Color normalColor = Color::White();
  Color transparentColor{1, 1, 1, 0.35f};
  Ref<Image> filler;
  Ref<RectTransform> arrow;
  Ref<RectTransform> parentRectTrransform;
  Ref<Text> buttonText;
  std::vector<Ref<Text>> multiplierText;
  Ref<Button> playerButton;
  Ref<WinResults> winResults;
  bool stopped = false;

  void Start() override;
  void OnDestroy() override;

  void CheckCurrentMultiplier(float fill);
  void OnPlayerClicked();
  // 2, 3, 4, 5, 5, 4, 3, 2 for sections 0..7; 2 for any other section.
  static int Section2Multiplier(int section);
  // The section of a fill (clamped into the bar) and the label it highlights.
  static int SectionFor(float fill, int sections);
  static int LabelFor(int section, int sections, int labelCount);

 private:
  Tween fill_;
  float arrowStartX_ = 0;
  int clickListener_ = 0;
};

}  // namespace sr

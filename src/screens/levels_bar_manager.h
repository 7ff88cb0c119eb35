// The level bar of the landing screen: five numbered bubbles from the last multiple of five,
// the completed ones and the current one coloured, with the marks of the coming special,
// bonus and boss levels.
#pragma once

#include <string>
#include <vector>

#include "flow/flow.h"
#include "flow/level_math.h"
#include "platform/core/core.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

namespace sr {

class DbManager;

class LevelsBarManager : public Component {
 public:
  static constexpr int kBubbles = 5;

  Color completedLevelColor = {0.23f, 0.71f, 0.29f, 1};
  Color currentLevelColor = {1.0f, 0.71f, 0.15f, 1};
  std::vector<Ref<Text>> levelTexts;
  std::vector<Ref<Image>> levelBubbles;
  std::vector<Ref<GameObject>> specialLevelIcons, bonusLevelIcons, bossLevelIcons;

  int currentFakeLevel = 0;  // run-time: "Current Fake Level" when the bar was set up

  void OnEnable() override;
  void SetupBar();

  // The level-table index that level `a` (0-based, completed levels before it) is played
  // with: `a` completions from the start of the table with the first-pass-only skips, then
  // each excluded index in list order steps it on by one.
  static int TableIndexForLevel(int a, int n, const FirstPassOnlyTest& firstPassOnly,
                                const std::vector<int>& excluded);

 private:
  bool setUp_ = false;
  Tween pulse_;
};

}  // namespace sr

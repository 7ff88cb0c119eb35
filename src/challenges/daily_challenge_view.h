// One challenge's card on the track panel: reward, description, state marks, Play and Skip.
#pragma once

#include <string>

#include "platform/core/core.h"

namespace sr {

class Text;
class Image;
class DailyChallengeManager;
struct DailyChallenge;

class DailyChallengeView : public Component {
 public:
  Ref<Text> rewardText, description, coinsPreviewReward, skinNameText;
  Ref<GameObject> completedMark, lockedLayout, playButton, waitingUnlockIMG, skipButton;
  Ref<GameObject> coinIcon;
  Ref<Image> previewReward;
  bool isCoinReward = false;
  int currencyReward = 0;
  int index = 0;
  Ref<DailyChallengeManager> manager;

  void SetupView(int position, const DailyChallenge& challenge, DailyChallengeManager& owner);
  // The card after its challenge was completed here.
  void ShowCompleted(const std::string& defaultReward);
  void ShowWaitingForUnlock();
  // The skip button offered while a challenge-skip video is loaded.
  void RefreshSkip(bool videoLoaded);

  void OnPlayPress();
  void OnSkipPress();
};

}  // namespace sr

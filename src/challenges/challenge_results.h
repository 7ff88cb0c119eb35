// The end screens of a challenge run: the win screen with its claim (coins or a skin) and the
// lose screen with retry and quit.
#pragma once

#include <string>

#include "platform/core/core.h"
#include "platform/math/math.h"
#include "presentation/presentation.h"

namespace sr {

class Text;
class Image;
class ParticleSystem;
class DailyChallengeManager;
struct DailyChallenge;

class WinChallengeResults : public Component, public ICoinsButton {
 public:
  Ref<GameObject> panel;  // what Show opens (this object when unset)
  Ref<Text> coinsPreviewReward, skinNameText, descriptionText;
  Ref<GameObject> coinIcon;
  Ref<Image> previewReward;
  Ref<GameObject> claimButton;
  Ref<GameObject> coinExplosion;
  Ref<DailyChallengeManager> manager;
  int relatedChallenge = 0;  // the challenge's id
  bool isCoinReward = false;
  int currencyReward = 0;
  std::string skinReward;
  Vec3 originalClaimButtonScale{1, 1, 1};

  void Show(const DailyChallenge& challenge, DailyChallengeManager& owner);
  void OnClaimReward();
  Transform* GetCoinPosition() override;
  bool claimed() const { return claimed_; }

 private:
  void EndAction();
  bool claimed_ = false;
};

class LoseChallengeResults : public Component {
 public:
  Ref<GameObject> panel;
  Ref<GameObject> retryGame, quitGame;

  void Show(int challengeId);
  void OnRetryPress();
  void OnQuitPress();

 private:
  bool acted_ = false;
  int challengeId_ = 0;
};

}  // namespace sr

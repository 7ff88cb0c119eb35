// The win panel: the level's reward, plain (the no-thanks claim) or multiplied for a
// rewarded video (the fixed multiplier button or the timing bar).
// Include "results/results.h", not this file.
#pragma once

#include "platform/core/core.h"
#include "presentation/presentation.h"
#include "services/services.h"

namespace sr {

class RewardMultiplierController;
class NoThanksController;
class Text;

class WinResults : public Component, public VideoRewardListener, public ICoinsButton {
 public:
  // One way out per showing: the claim and the video reward share it.
  enum class Payout { Open, VideoRequested, Paid };

  // ---- scene settings
  float timeBeforeContinue = 1.5f;  // "Time_Before_Continue"
  float delayAfterAd = 1.5f;        // "Delay_After_Claim_Bonus"
  Ref<GameObject> resultsButton, timingResultsButton;
  Ref<RewardMultiplierController> rewardMultiplierController;
  Ref<NoThanksController> noThanksController;
  Ref<GameObject> multiplyRewardButton, claimButton;
  Ref<GameObject> coinExplosion, superCoinBlast;
  Ref<GameObject> coinCounter;  // the HUD coin counter (its text turns yellow, its parent pulses)
  Ref<Text> rewardAmountText;   // shows "+" and the plain reward (optional)
  // Where the claimed coins start their flight to the balance (the reward's coin); unset:
  // the panel itself.
  Ref<GameObject> coinsFrom;
  // Leaving for the next level: wired to UIManager.OnNextGamePress. Unwired, the panel
  // reloads the game scene itself 0.3 s later.
  Event<> onNextGame;

  // ---- run-time
  bool resultsRewardSeen = false;
  bool setUpDone = false;
  bool videoOffered = false;      // the multiplier was enabled at set-up
  bool chestPanelOpened = false;  // the bonus level's chest was asked for (recorded)
  int leftCount = 0;              // times the panel was left (once per showing)
  bool coinsLanded = false;       // the claimed coins have reached the balance
  Payout payout = Payout::Open;

  void OnEnable() override;

  // Set-up of the panel; runs once, when the panel is first shown.
  void SetUp();
  void OnRewardMultiplyPress();
  void OnRewardMultiplyPress(int customMultiplier);
  void ClaimReward();

  // ICoinsButton
  Transform* GetCoinPosition() override;

  // VideoRewardListener
  void OnResultsRewardSeen() override;
  bool ResultsRewardRefused() const override { return payout == Payout::Paid; }
  void OnRewardedVideoFinished(VideoRewardType type, bool rewarded) override;

 private:
  void RequestVideo(int reward);
  void LeavePanel();
  // The coins fly from the panel to the balance; `credit` adds them first (the plain claim),
  // otherwise they were added already (the video reward) and only the counter follows.
  void FlyCoins(int amount, bool credit);
  Sequence ContinueDelay();
  Sequence LeaveAfter(float seconds);
  Sequence NextLevelAfter(float seconds);
};

}  // namespace sr

/*
 * Runs the panel from set-up to leaving. SetUp shows the reward, picks the fixed multiplier button
 * or the timing bar and decides when the plain claim appears. From then on payout decides what is
 * accepted: ClaimReward moves it from Open to Paid, RequestVideo from Open to VideoRequested, and
 * a video that ends unrewarded moves it back to Open. Both payments pass through FlyCoins, which
 * sets coinsLanded, and the panel waits for that flag before LeavePanel goes on to the next level
 * or the chest panel.
 */
#include "results/win_results.h"

#include "data/data.h"
#include "data/settings_keys.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "platform/log/log.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/presentation.h"
#include "results/no_thanks_controller.h"
#include "results/results_common.h"
#include "results/reward_multiplier_controller.h"

namespace sr {

namespace {

// Running tweens are killed first so that a pulse on the same object can't fight the shrinking.
// Real time is needed because FlyCoins may set the time scale to 0 right afterwards.
void ShrinkAway(GameObject* o) {
  if (!o) return;
  KillTweens(*o);
  Scale(o->transform(), 0.0f, 0.15f).SetRealTime();
}

}  // namespace

void WinResults::OnEnable() {
  if (!setUpDone) SetUp();
}

void WinResults::SetUp() {
  setUpDone = true;
  // The remote delays replace the scene settings only when a value is present.
  if (std::optional<float> v = results::RemoteSeconds(keys::TimeBeforeContinue.name))
    timeBeforeContinue = *v;
  if (std::optional<float> v = results::RemoteSeconds(keys::DelayAfterClaimBonus.name))
    delayAfterAd = *v;

  if (Text* t = rewardAmountText.Get())
    t->SetText("+" + std::to_string(results::CompletionReward()));
  DbManager* db = results::Db();
  const bool timing = db && db->IsRemoteOne(keys::RVResultsButonType);
  if (GameObject* o = timingResultsButton.Get()) o->SetActive(timing);
  if (GameObject* o = resultsButton.Get()) o->SetActive(!timing);
  if (!timing) {
    if (RewardMultiplierController* m = rewardMultiplierController.Get()) m->ShowRewardButton();
  }

  VardoAdsManager* ads = VardoAdsManager::get();
  // The state is set once: a video that loads later leaves the offer greyed.
  videoOffered = ads && ads->IsRewardLoaded();
  // The state goes to the multiplier that is on show: the timing bar, when chosen, replaces the
  // fixed button's group.
  GameObject* group = nullptr;
  if (RewardMultiplierController* m = rewardMultiplierController.Get()) group = &m->gameObject();
  if (timing) group = timingResultsButton.Get();
  if (group) results::SetButtonState(*group, videoOffered);
  // With a video on offer the claim comes later, so the multiplier is seen first; without one the
  // claim is the only way out and shows at once.
  if (videoOffered) {
    StartSequence(ContinueDelay());
  } else if (NoThanksController* n = noThanksController.Get()) {
    n->ShowButton();
  }
}

Sequence WinResults::ContinueDelay() {
  VardoAdsManager* ads = VardoAdsManager::get();
  if (ads && ads->IsRewardLoaded()) co_await WaitRealSeconds(timeBeforeContinue);
  // The video reward may have arrived during the wait; showing the claim then would bring back a
  // button for a reward already paid.
  if (resultsRewardSeen) co_return;
  if (NoThanksController* n = noThanksController.Get()) n->ShowButton();
}

void WinResults::OnRewardMultiplyPress() {
  RequestVideo(results::FixedMultiplier() * results::CompletionReward());
}

// The video is asked for the whole multiplied amount, not the extra part: multiplier 4 on a reward
// of 50 requests 200.
void WinResults::OnRewardMultiplyPress(int customMultiplier) {
  RequestVideo(customMultiplier * results::CompletionReward());
}

void WinResults::RequestVideo(int reward) {
  if (payout != Payout::Open) {
    LogDebug("Results: multiplier ignored, the reward is already on its way");
    return;
  }
  VardoAdsManager* ads = VardoAdsManager::get();
  if (!ads || !ads->IsRewardLoaded()) {
    LogInfo("Results: no rewarded video to multiply the reward");
    return;
  }
  // The state changes before the video is shown, so a result reported during that call already
  // finds VideoRequested.
  payout = Payout::VideoRequested;
  if (NoThanksController* n = noThanksController.Get()) n->SetClaimAllowed(false);
  ads->ShowRewardedVideo(reward, false, false);
}

// A rewarded video is left to OnResultsRewardSeen. The check on VideoRequested keeps a late
// failure report from reopening a reward that is already paid.
void WinResults::OnRewardedVideoFinished(VideoRewardType type, bool rewarded) {
  if (type != VideoRewardType::MULTIPLY_CLAIM || rewarded) return;
  if (payout != Payout::VideoRequested) return;
  // Closed early or failed: the claim is the way out again.
  payout = Payout::Open;
  if (NoThanksController* n = noThanksController.Get()) n->SetClaimAllowed(true);
}

void WinResults::OnResultsRewardSeen() {
  if (payout == Payout::Paid) return;
  payout = Payout::Paid;
  if (SoundManager* s = Sounds()) s->PlayButtonSeleccionCofrePopup();
  if (RewardMultiplierController* m = rewardMultiplierController.Get()) m->StopHeartBeatAnimation();
  ShrinkAway(multiplyRewardButton.Get());
  ShrinkAway(claimButton.Get());
  for (GameObject* fx : {coinExplosion.Get(), superCoinBlast.Get()}) {
    if (!fx) continue;
    fx->SetActive(true);
    if (auto* ps = fx->GetComponent<ParticleSystem>()) ps->Play();
  }
  VardoAdsManager* ads = VardoAdsManager::get();
  // No credit here, since adding the amount again would pay the video reward twice.
  FlyCoins(ads ? ads->nextReward : 0, false);
  if (GameObject* counter = coinCounter.Get()) {
    if (Transform* parent = counter->transform().parent())
      Scale(*parent, 1.6f, 0.5f).SetLoops(2, LoopType::Yoyo).SetRealTime();
    if (auto* text = counter->GetComponent<Text>())
      text->SetColor({1, 235.0f / 255.0f, 4.0f / 255.0f, 1});
  }
  // Also tells a ContinueDelay that is still waiting to leave the claim button hidden.
  resultsRewardSeen = true;
  StartSequence(LeaveAfter(delayAfterAd));
}

// Leaves at the later of two moments: with 1.5 seconds and coins landing after 2.2, the panel goes
// at 2.2; if they land after 1, it goes at 1.5.
Sequence WinResults::LeaveAfter(float seconds) {
  co_await WaitRealSeconds(seconds);
  co_await WaitUntil([this] { return coinsLanded; });
  LeavePanel();
}

Transform* WinResults::GetCoinPosition() {
  GameObject* from = coinsFrom.Get();
  return from ? &from->transform() : &transform();
}

void WinResults::FlyCoins(int amount, bool credit) {
  FxManager* fx = FxManager::get();
  CurrencyManager* cm = CurrencyManager::get();
  if (!fx) {
    // No effects in the scene: the coins go to the balance without a flight.
    if (credit && cm) {
      cm->AddCoins(amount, true);
      cm->SaveEarnedCoins();
    }
    coinsLanded = true;
    return;
  }
  // The level is over: while the coins fly (on real time) the game behind the panel holds
  // still, so how long they take changes nothing in the play that follows.
  const float scale = Time::TimeScale();
  Time::SetTimeScale(0);
  // The callback may outlive the panel. The time scale is captured by value and restored even
  // then; only the coinsLanded flag needs the panel to exist.
  Ref<WinResults> self(this);
  auto landed = [self, scale] {
    Time::SetTimeScale(scale);
    if (WinResults* w = self.Get()) w->coinsLanded = true;
  };
  if (credit) {
    fx->ClaimCoins(this, landed, amount);  // credited and saved at once, then shown flying
  } else {
    fx->FlyCreditedCoins(this, landed, amount);
  }
}

void WinResults::ClaimReward() {
  if (payout != Payout::Open) {
    LogDebug("Results: claim ignored, the reward is already on its way");
    return;
  }
  payout = Payout::Paid;
  if (GameObject* fx = coinExplosion.Get()) fx->SetActive(true);
  NoThanksController* n = noThanksController.Get();
  if (n) {
    n->SetClaimAllowed(false);
    Scale(n->transform(), 0.0f, 0.15f).SetRealTime();
  }
  if (GameObject* group = resultsButton.Get()) results::SetButtonState(*group, false);
  if (GameObject* group = timingResultsButton.Get()) results::SetButtonState(*group, false);
  // The controller's totalMoney is what gets paid when there is a controller; the completion
  // reward is the fallback without one.
  const int amount = n ? n->totalMoney : results::CompletionReward();
  if (!CurrencyManager::get()) {
    LogError("Results: no currency manager; the claim of {} coins is lost", amount);
  }
  // Credited and saved now; the panel leaves once the coins have reached the counter.
  FlyCoins(amount, true);
  // Without an FxManager, FlyCoins has set the flag before returning, so there is nothing to wait
  // for.
  if (coinsLanded) {
    LeavePanel();
  } else {
    StartSequence(LeaveAfter(0));
  }
}

void WinResults::LeavePanel() {
  // Later calls stop here, so the next level or the chest is asked for once, while the counter
  // still records each attempt.
  if (leftCount++ > 0) return;
  GameManager* gm = GameManager::get();
  DbManager* db = results::Db();
  const bool chestAlreadyOffered = db && db->IsRemoteOne(keys::InterstitialsLevelEnd1);
  const bool bonus = gm && gm->isBonusLevel;
  const bool chests = GameManager::AnyListener([](RewardListener& l) { return l.ChestsEnabled(); });
  // The chest panel needs all three: the remote flag off, a bonus level and a listener with chests
  // enabled. Otherwise the next level follows.
  if (chestAlreadyOffered || !bonus || !chests) {
    if (!onNextGame.bindings.empty() || onNextGame.listenerCount() > 0) {
      onNextGame.Invoke();
    } else {
      StartSequence(NextLevelAfter(0.3f));
    }
    return;
  }
  chestPanelOpened = true;
  LogInfo("Results: the bonus level's chest panel opens");
  GameManager::Tell([](RewardListener& l) { l.OpenChestPanel(); });
}

Sequence WinResults::NextLevelAfter(float seconds) {
  co_await WaitRealSeconds(seconds);
  if (GameManager* gm = GameManager::get()) gm->RestartGame();
}

}  // namespace sr

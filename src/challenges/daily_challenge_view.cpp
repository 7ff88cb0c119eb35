/*
 * Fills one challenge card from its data and passes its button presses on. SetupView stores the
 * card's position and owning manager, chooses the reward, then either lets ShowCompleted lay out a
 * finished card or lays out an open one itself, and last sets the lock marks for both cases.
 * OnPlayPress and OnSkipPress hand the stored index back to the manager, so they do nothing until
 * SetupView has supplied one. Widgets go through helpers that skip an empty reference, so a card
 * may lack some of them.
 */
#include "challenges/daily_challenge_view.h"

#include "challenges/challenge_schedule.h"
#include "challenges/daily_challenge_manager.h"
#include "data/auto_localized_text.h"
#include "data/data.h"
#include "platform/ui/ui.h"
#include "presentation/scene_db.h"
#include "screens/screens.h"
#include "services/services.h"

namespace sr {
namespace {

void Shown(Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.Get()) g->SetActive(on);
}

void SetText(Ref<Text>& t, const std::string& s) {
  if (Text* x = t.Get()) x->SetText(s);
}

// The challenge table names its texts by key.
void SetTextKey(Ref<Text>& t, const std::string& key) {
  if (Text* x = t.Get()) ShowTextKey(*x, key);
}

}  // namespace

void DailyChallengeView::SetupView(int position, const DailyChallenge& c,
                                   DailyChallengeManager& owner) {
  index = position;
  manager = Ref<DailyChallengeManager>(&owner);
  SetTextKey(rewardText, c.rewardDescription);
  SetTextKey(description, c.description);
  DbManager* db = SceneDb();
  static const std::vector<Skins> none;
  // A completed card names what it was for; an open one what it gives now.
  const ChallengeReward r = ChooseReward(c.reward, db ? db->skins() : none, c.isCompleted);
  // A reward that is neither coins nor usable is still laid out as a coin card, but its amount is
  // 0 because the next line tests r.isCoinReward alone.
  isCoinReward = r.isCoinReward || !r.usable();
  currencyReward = r.isCoinReward ? r.coins : 0;
  if (c.isCompleted) {
    ShowCompleted(c.defaultReward);
  } else {
    Shown(coinIcon, isCoinReward);
    SetText(coinsPreviewReward, isCoinReward ? std::to_string(currencyReward) : std::string());
    if (Image* img = previewReward.Get()) {
      img->gameObject().SetActive(!isCoinReward);
    }
    SetText(skinNameText, isCoinReward ? std::string() : r.skinName);
    Shown(completedMark, false);
    // Visibility comes before RefreshSkip, which returns early for an inactive button; on a locked
    // card the button therefore stays hidden and its state is left alone.
    if (GameObject* skip = skipButton.Get()) skip->SetActive(!c.isLocked);
    VardoAdsManager* ads = VardoAdsManager::get();
    RefreshSkip(ads && ads->IsRewardLoaded(VideoRewardType::CHALLENGE_SKIP));
  }
  Shown(lockedLayout, c.isLocked);
  Shown(playButton, !c.isLocked);
  Shown(waitingUnlockIMG, c.isLocked && c.waitingForUnlock);
}

void DailyChallengeView::ShowCompleted(const std::string& defaultReward) {
  Shown(completedMark, true);
  Shown(skipButton, false);
  Shown(coinIcon, true);
  SetText(coinsPreviewReward, defaultReward);
  SetText(skinNameText, std::string());
  // Replaces the reward text that SetupView set from the challenge a moment earlier.
  SetTextKey(rewardText, "REWARD");
  if (Image* img = previewReward.Get()) img->gameObject().SetActive(false);
}

void DailyChallengeView::RefreshSkip(bool videoLoaded) {
  GameObject* skip = skipButton.Get();
  DailyChallengeManager* m = manager.Get();
  if (!skip || !skip->activeSelf()) return;
  // The manager's shared state setter is preferred; without a manager or setter, the button's own
  // interactable flag is switched instead.
  if (ButtonStateSetter* b = m ? m->buttonStates.Get() : nullptr)
    b->SetButtonState(skip->transform(), videoLoaded);
  else if (Button* btn = skip->GetComponent<Button>())
    btn->SetInteractable(videoLoaded);
}

void DailyChallengeView::ShowWaitingForUnlock() {
  Shown(waitingUnlockIMG, true);
}

void DailyChallengeView::OnPlayPress() {
  if (DailyChallengeManager* m = manager.Get()) m->PlayChallenge(index);
}

void DailyChallengeView::OnSkipPress() {
  if (DailyChallengeManager* m = manager.Get()) m->SkipChallenge(index);
}

}  // namespace sr

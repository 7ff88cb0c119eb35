/*
 * Runs one showing of the panel as a small state machine. ShowUnlockProgressBar stores the
 * callback and resets the state, then either closes at once or picks a table row, animates the
 * fill and shows the buttons that suit it. A press on a video button records in pending_ what was
 * asked for, and the reward comes back through OnSeenRewardedVideo, which acts when the two agree.
 * Close is the common way out: it stops both timers, hides the panel and hands control to the
 * stored callback.
 */
#include "chests/progress_unlock_manager.h"

#include <cmath>

#include "chests/unlock_window.h"
#include "data/auto_localized_text.h"
#include "data/data.h"
#include "data/settings_keys.h"
#include "flow/flow.h"
#include "platform/log/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "presentation/presentation.h"
#include "shop/shop.h"

namespace sr {

namespace {

void Show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.Get()) g->SetActive(on);
}

bool VideoAvailable() {
  VardoAdsManager* ads = VardoAdsManager::get();
  return ads && ads->IsRewardLoaded(VideoRewardType::PROGRESSION);
}

}  // namespace

DbManager* ProgressUnlockManager::Db() const {
  return DbManager::Find();
}

// A remote value that is negative, infinite or not a number is ignored, so the scene's own setting
// stays in force.
void ProgressUnlockManager::Awake() {
  if (DbManager* d = Db()) {
    const float v = d->GetRemoteDecimal(keys::TimeBeforeContinue);
    if (std::isfinite(v) && v >= 0) timeBeforeContinue = v;
  }
}

// Goes from the row index to the skin by name. The result is null without a database, for an index
// outside the table and for a name that Skins lacks, so callers test it.
Skins* ProgressUnlockManager::UnlockingSkin() {
  DbManager* d = Db();
  if (!d) return nullptr;
  const std::vector<ProgressionUnlock>& rows = d->progressionUnlock();
  if (unlockingSkinIndex < 0 || unlockingSkinIndex >= static_cast<int>(rows.size())) return nullptr;
  for (Skins& s : d->skins())
    if (s.name == rows[unlockingSkinIndex].skin) return &s;
  return nullptr;
}

void ProgressUnlockManager::ShowUnlockProgressBar(std::function<void()> callback) {
  // Stored before the first check, because the early exits below all leave through Close, which
  // runs it.
  closeCallback = std::move(callback);
  // A timer left from an earlier showing would otherwise close this panel or bring up its continue
  // button too soon.
  autoClose_.Stop();
  continueDelay_.Stop();
  closed_ = false;
  pending_ = Pending::None;
  hasBeenAccelerated = false;
  stopDelayedContinue = false;
  DbManager* d = Db();
  const std::vector<ProgressionUnlock>* rows = d ? &d->progressionUnlock() : nullptr;
  if (!rows || rows->empty()) {
    LogError("Something went wrong with progression unlocking. This didn't break the game | {}",
             d ? "the ProgressionUnlock table is empty" : "no database");
    Close();
    return;
  }
  const int reached =
      Get(d->prefs(), keys::CurrentFakeLevel) + d->currentState().accelerationBonuses;
  // Without a loaded video neither the gift nor the acceleration could be had, so the bar is left
  // out altogether.
  if (reached < rows->front().startLevel || !VideoAvailable()) {
    Close();
    return;
  }
  const chests::UnlockWindow w = chests::ChooseUnlockWindow(*rows, reached);
  if (w.row < 0) {
    Close();
    return;
  }
  unlockingSkinIndex = w.row;
  currentFillIndex = w.fill;
  Skins* skin = UnlockingSkin();
  if (!skin) {
    LogError(
        "Something went wrong with progression unlocking. This didn't break the game | "
        "ProgressionUnlock row {} names the skin \"{}\", which is not in Skins",
        w.row + 1, (*rows)[w.row].skin);
    Close();
    return;
  }
  // A skin the player already owns is not offered again; its window passes without a bar.
  if (skin->unlocked) {
    Close();
    return;
  }
  LogInfo("Unlock bar: {} at {}/{}", skin->name, currentFillIndex, chests::kUnlockWindow);
  GameObject* panel = mainPanel.Get();
  if (!panel) {
    Close();
    return;
  }
  panel->SetActive(true);
  // Ends a shrink still running from an earlier close, which would work against the opening scale.
  KillTweens(*panel);
  panel->transform().SetLocalScale(Vec3::Zero());
  Scale(panel->transform(), 1.0f, 0.2f).SetEase(Ease::OutBack).SetRealTime();
  // Starts one level back so that the player sees the newest level being added: at fill 3 the bar
  // begins at 2/7 and grows to 3/7.
  if (Image* fill = progressFill.Get())
    fill->SetFillAmount(static_cast<float>(currentFillIndex - 1) / chests::kUnlockWindow);
  FillTo(static_cast<float>(currentFillIndex) / chests::kUnlockWindow, 0.15f, 0.5f);
  MakeSkinIcons(d->skins());
  if (Image* preview = unlockPreview.Get()) preview->SetSprite(skin->iconName);
  const bool full = currentFillIndex == chests::kUnlockWindow;
  Show(equipButton, full);
  Show(loseButton, full);
  Show(accelerateButton, !full);
  continueDelay_ = StartSequence(CloseButtonDelay());
}

// The animation runs in real time and after a delay, while the text takes the final count at once.
void ProgressUnlockManager::FillTo(float fill, float delay, float seconds) {
  Image* img = progressFill.Get();
  if (!img) return;
  KillTweens(img->gameObject());
  FillAmountTo(*img, *img, fill, seconds).SetDelay(delay).SetRealTime();
  // Rounds rather than truncates: 3/7 has no exact float, and its product with 7 could fall just
  // under 3 and read "2/7".
  if (Text* t = fillText.Get())
    t->SetText(std::to_string(static_cast<int>(std::lround(fill * chests::kUnlockWindow))) + "/" +
               std::to_string(chests::kUnlockWindow));
}

// Holds the continue button back for a moment while a video is on offer; with none, the button
// comes without the wait.
Sequence ProgressUnlockManager::CloseButtonDelay() {
  Show(continueButton, false);
  if (VideoAvailable()) {
    co_await WaitRealSeconds(timeBeforeContinue);
    if (Text* t = continueText.Get()) ShowTextKey(*t, "NO_THANKS");
  } else {
    if (Text* t = continueText.Get()) ShowTextKey(*t, "CONTINUE");
  }
  // Tested after the wait, since the panel may have closed meanwhile. A full bar has its equip and
  // lose buttons instead.
  if (!closed_ && currentFillIndex < chests::kUnlockWindow) Show(continueButton, true);
}

void ProgressUnlockManager::OnAccelerateButtonPress() {
  // One acceleration per showing, and one video request at a time.
  if (closed_ || pending_ != Pending::None || hasBeenAccelerated) return;
  VardoAdsManager* ads = VardoAdsManager::get();
  if (!ads || !ads->IsRewardLoaded(VideoRewardType::PROGRESSION)) return;
  stopDelayedContinue = true;
  pending_ = Pending::Accelerate;
  ads->ShowProgressbarVideo(true);
}

void ProgressUnlockManager::OnGetGiftButtonPress() {
  // Uses the shown fill, so a bar that was 6/7 and gained its last level by video counts as full
  // here.
  if (closed_ || pending_ != Pending::None || shownFill() < chests::kUnlockWindow) return;
  VardoAdsManager* ads = VardoAdsManager::get();
  if (!ads || !ads->IsRewardLoaded(VideoRewardType::PROGRESSION)) return;
  pending_ = Pending::Gift;
  ads->ShowProgressbarVideo(false);
}

// A rewarded finish leaves pending_ alone, because OnSeenRewardedVideo still has to match it.
// Clearing it after an unrewarded one lets the buttons work again.
void ProgressUnlockManager::OnRewardedVideoFinished(VideoRewardType type, bool rewarded) {
  // Closed early: the panel stays as it was (an acceleration keeps the automatic close off).
  if (type == VideoRewardType::PROGRESSION && !rewarded) pending_ = Pending::None;
}

void ProgressUnlockManager::OnSeenRewardedVideo(bool accelerator) {
  // Taken and cleared before anything else, so a second report of the same reward no longer
  // matches and gives nothing.
  const Pending asked = pending_;
  pending_ = Pending::None;
  if (closed_ || asked != (accelerator ? Pending::Accelerate : Pending::Gift)) {
    LogInfo(
        "Unlock bar: a video reward that this panel did not ask for, or came after it "
        "closed; ignored");
    return;
  }
  DbManager* d = Db();
  if (!d) return;
  if (!accelerator) {
    if (Skins* skin = UnlockingSkin()) {
      skin->unlocked = true;
      if (!skin->Save()) LogError("Unlock bar: the skin {} could not be saved", skin->name);
      Announce(*skin);
      // Taken: the hero wears it from the next level on.
      d->currentState().currentSkin = skin->name;
    }
    if (!d->currentState().Save()) LogError("Unlock bar: the current state could not be saved");
    Close();
    return;
  }
  hasBeenAccelerated = true;
  // The saved bonus counts towards the level total at the next showing. In this one
  // currentFillIndex stays put and hasBeenAccelerated supplies the extra level.
  d->currentState().accelerationBonuses += 1;
  if (!d->currentState().Save()) LogError("Unlock bar: the acceleration could not be saved");
  Show(accelerateButton, false);
  FillTo(static_cast<float>(currentFillIndex + 1) / chests::kUnlockWindow, 0.2f, 0.75f);
  // From 6/7 the video completes the bar, so the skin is offered and the panel waits for a press.
  // From 3/7 it reaches 4/7 and closes by itself.
  if (currentFillIndex + 1 == chests::kUnlockWindow) {
    LogInfo("Should Offer equip");
    Show(equipButton, true);
    Show(continueButton, true);
    return;
  }
  Show(equipButton, false);
  Show(continueButton, false);
  stopDelayedContinue = false;
  autoClose_ = StartSequence(AutoClose());
}

Sequence ProgressUnlockManager::AutoClose() {
  // Longer than the fill animation, which ends after 0.2 + 0.75 = 0.95 seconds, so the new level
  // is seen before the panel goes.
  co_await WaitRealSeconds(1.4f);
  if (!stopDelayedContinue) Close();
}

// The skin stays locked, yet it is still announced in the preferences.
void ProgressUnlockManager::OnLoseGiftPress() {
  if (closed_) return;
  if (Skins* skin = UnlockingSkin()) Announce(*skin);
  Close();
}

void ProgressUnlockManager::OnCloseAcceleratePress() {
  if (closed_) return;
  // Leaving a full bar announces the skin just as the lose button does; leaving a partial one
  // merely closes.
  if (shownFill() == chests::kUnlockWindow) {
    hasBeenAccelerated = false;
    if (Skins* skin = UnlockingSkin()) Announce(*skin);
  }
  Close();
}

void ProgressUnlockManager::Announce(const Skins& skin) {
  DbManager* d = Db();
  if (!d) return;
  Set(d->prefs(), keys::NewHeroSkinAvailable, 1);
  Set(d->prefs(), keys::NewHeroSkin, skin.name);
}

void ProgressUnlockManager::HidePanel() {
  GameObject* panel = mainPanel.Get();
  if (!panel || !panel->activeSelf()) return;
  KillTweens(*panel);
  // The shrink outlasts this call, so its end looks the panel up through a Ref and does nothing if
  // the object is gone.
  Ref<GameObject> p(panel);
  Scale(panel->transform(), 0.0f, 0.15f).SetRealTime().OnComplete([p] {
    if (GameObject* g = p.Get()) g->SetActive(false);
  });
}

void ProgressUnlockManager::Close() {
  // A repeated close stops here once the callback has been used.
  if (closed_ && !closeCallback) return;
  closed_ = true;
  pending_ = Pending::None;
  autoClose_.Stop();
  continueDelay_.Stop();
  HidePanel();
  // Moved out and cleared before the call, so a callback that closes or shows the panel again
  // cannot run itself twice or wipe a newly stored one.
  std::function<void()> done = std::move(closeCallback);
  closeCallback = nullptr;
  if (done) done();
}

}  // namespace sr

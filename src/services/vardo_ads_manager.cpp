/*
 * Takes requests for rewarded videos, shows them through the ad mediation and pays them out. The
 * show methods store the amount or callback of the offer and go through Request, which checks
 * availability and starts the video. The video events mostly set flags; the close starts
 * DelayedReward, which pays through GiveReward and reports through Finish, while a failed show
 * reports without paying. The events do not say which request they belong to, so
 * currentRewardType, requestId_ and the scene marker tie them to the latest one.
 */
#include "services/vardo_ads_manager.h"

#include "services/loader_helper.h"

#include "data/data.h"
#include "economy/economy.h"
#include "flow/flow.h"
#include "platform/log/log.h"
#include "platform/sdk/sdk.h"

namespace sr {

namespace {

DbManager* Db() {
  return DbManager::Find();
}

// Looks the listeners up again for each event, so screens need not register and those of a newly
// loaded scene are found.
template <class Fn>
void TellListeners(Fn&& fn) {
  std::vector<VideoRewardListener*> listeners;
  FindObjectsOfType(listeners, true);
  for (VideoRewardListener* l : listeners) fn(*l);
}

}  // namespace

VardoAdsManager* VardoAdsManager::get() {
  if (VardoAdsManager* m = SceneSingleton<VardoAdsManager>::Get()) return m;
  return FindObjectOfType<VardoAdsManager>(true);
}

void VardoAdsManager::Awake() {
  SceneSingleton<VardoAdsManager>::Register(this);
}

void VardoAdsManager::OnDestroy() {
  SceneSingleton<VardoAdsManager>::Unregister(this);
}

// Asked for on each use rather than kept, because the active services can be replaced during the
// run.
RewardedAds* VardoAdsManager::ads() const {
  Services* s = ActiveServices();
  return s ? s->ads.get() : nullptr;
}

void VardoAdsManager::OnEnable() {
  RewardedAds* a = ads();
  if (!a) {
    LogWarning("VardoAdsManager: no ad mediation; rewarded videos are off");
    return;
  }
  // Remembered with the connection ids, so that OnDisable can tell whether the ids still belong to
  // the current mediation.
  connected_ = a;
  openedId_ = a->onOpened.Connect([this] { OnVideoOpened(); });
  rewardedId_ = a->onRewarded.Connect([this](const std::string& p) { OnVideoRewarded(p); });
  failedId_ = a->onShowFailed.Connect([this](const std::string& e) { OnVideoShowFailed(e); });
  closedId_ = a->onClosed.Connect([this] { OnVideoClosed(); });
}

void VardoAdsManager::OnDisable() {
  // The services may have been replaced meanwhile; disconnect only from those we joined.
  if (!connected_ || connected_ != ads()) {
    // The pointer is only compared and then forgotten, with no call through it, since the object
    // it named may no longer exist.
    connected_ = nullptr;
    return;
  }
  connected_->onOpened.Disconnect(openedId_);
  connected_->onRewarded.Disconnect(rewardedId_);
  connected_->onShowFailed.Disconnect(failedId_);
  connected_->onClosed.Disconnect(closedId_);
  connected_ = nullptr;
}

bool VardoAdsManager::IsRewardLoaded(VideoRewardType type) const {
#ifdef SR_DEV_BUILD
  if (debugRewardLoaded.get()) return true;
#endif
  RewardedAds* a = ads();
  if (!a || !a->IsRewardedVideoAvailable(PlacementFor(type))) return false;
  // Without a database the setting cannot be read, and the video counts as not loaded.
  DbManager* db = Db();
  return db && db->allowRewardedVideos();
}

std::string VardoAdsManager::GetPlacementByType() const {
  return PlacementFor(currentRewardType, acceleratorVideo);
}

// The overlay set in the scene wins, and the shared loader is used only when there is none.
// loadingShown_ follows the request even when neither exists.
void VardoAdsManager::SetLoading(bool shown) {
  loadingShown_ = shown;
  if (GameObject* o = loadingOverlay.Get()) {
    o->SetActive(shown);
  } else if (LoaderHelper* l = LoaderHelper::get()) {
    shown ? l->ShowLoader() : l->HideLoader();
  }
}

void VardoAdsManager::WriteAdsState(const char* state) {
  if (!remoteValuesRetrieved.get()) return;
  Services* s = ActiveServices();
  if (s && s->crashes) s->crashes->SetCustomKey("AdsState", state);
}

// Returns true only when a video was asked for; a reward paid at once in a development build also
// returns false.
bool VardoAdsManager::Request(VideoRewardType type, bool withOverlay, bool instantInDev) {
  // Set before anything else, since the placement, the payout and the final report all read the
  // type from here.
  currentRewardType = type;
  // The marker lives in the active scene: once that scene is unloaded the request's
  // callbacks have nobody left to pay.
  if (!requestScene_) requestScene_ = &CreateGameObject("VardoAdsRequestScene");
#ifdef SR_DEV_BUILD
  if (instantInDev && devInstantRewards) {
    LogDebug("Development build: {} rewarded at once", VideoRewardTypeName(type));
    // A new id also makes a DelayedReward still waiting for an earlier video give up.
    ++requestId_;
    GiveReward();
    Finish(type, true);
    return false;
  }
#else
  (void)instantInDev;
#endif
  if (!IsRewardLoaded(type)) {
    LogInfo("Reward Not loaded yet");
    return false;
  }
  ++requestId_;
  inProgress_ = true;
  // Clears a grant left from an earlier video, so that it cannot pay for this one.
  shouldBeRewarded = false;
  WriteAdsState("ShowingRewardedVideo");
  if (withOverlay) SetLoading(true);
  if (Services* s = ActiveServices()) s->adOverlay.SetCaption(VideoCaption(type));
  ads()->ShowRewardedVideo(GetPlacementByType());
  return true;
}

std::string VardoAdsManager::VideoCaption(VideoRewardType type) const {
  DbManager* db = Db();
  if (!db) return {};
  auto text = [db](const char* key) { return db->Localize(key); };
  std::string what;
  switch (type) {
    case VideoRewardType::MULTIPLY_CLAIM: {
      // The offer read "GET x3" over "+300": the same multiplier and amount here.
      GameManager* gm = GameManager::get();
      const int reward = gm ? gm->currentDBLevel.completionReward : 0;
      // The multiplier is shown only when it is whole. With a completion reward of 100, a
      // nextReward of 300 gives "x3  +300", while 250 leaves a remainder of 50 and gives just
      // "+250". The test for reward > 0 also keeps the division from hitting zero.
      if (reward > 0 && nextReward % reward == 0) what = fmt::format("x{}  ", nextReward / reward);
      what += fmt::format("+{}", nextReward);
      break;
    }
    case VideoRewardType::SHOP_MONEY:
    case VideoRewardType::LANDING_MONEY:
      what = fmt::format("+{}", nextReward);
      break;
    case VideoRewardType::PROGRESSION:
      what = text(acceleratorVideo ? "ACCELERATE" : "UNLOCK_PROGRESS");
      break;
    case VideoRewardType::PAST_SKIN:
    case VideoRewardType::LEGENDARY_SKIN:
      what = text("UNLOCK_SKINS");
      break;
    case VideoRewardType::LANDING_TURBO:
      what = text("TURBO_WEB");
      break;
    case VideoRewardType::SKIP_LEVEL:
    case VideoRewardType::CHALLENGE_SKIP:
      what = text("SKIP_LEVEL");
      break;
    case VideoRewardType::KEYS:
      what = text("GET_MORE_KEYS");
      break;
  }
  return text("WATCH_VIDEO") + ": " + what;
}

// isFromLanding wins when both flags are set, and neither flag means the results screen. The
// amount is stored first because the caption made in Request shows it.
void VardoAdsManager::ShowRewardedVideo(int rewardAmount, bool isFromShop, bool isFromLanding) {
  nextReward = rewardAmount;
  VideoRewardType type = isFromLanding ? VideoRewardType::LANDING_MONEY
                         : isFromShop  ? VideoRewardType::SHOP_MONEY
                                       : VideoRewardType::MULTIPLY_CLAIM;
  Request(type, true, !isFromShop);
}

void VardoAdsManager::ShowVideoForTurboReward() {
  Request(VideoRewardType::LANDING_TURBO, false, false);
}

void VardoAdsManager::ShowProgressbarVideo(bool isAccelerator) {
  // Must be set before Request, which picks both the placement and the caption by it.
  acceleratorVideo = isAccelerator;
  Request(VideoRewardType::PROGRESSION, true, true);
}

void VardoAdsManager::ShowUnlockPastSkinVideo(RewardAction onRewardSeen, Ref<GameObject> owner) {
  // Shared with the legendary skin request: the two differ in type and placement, but GiveReward
  // runs the same callback for both.
  pastSkinEvent = std::move(onRewardSeen);
  actionOwner_ = owner;
  // Kept apart from the reference, because an empty actionOwner_ at payout could mean either that
  // no owner was given or that it has been destroyed since.
  hasActionOwner_ = static_cast<bool>(owner);
  Request(VideoRewardType::PAST_SKIN, true, true);
}

void VardoAdsManager::ShowUnlockLegendarySkin(RewardAction onRewardSeen, Ref<GameObject> owner) {
  pastSkinEvent = std::move(onRewardSeen);
  actionOwner_ = owner;
  hasActionOwner_ = static_cast<bool>(owner);
  Request(VideoRewardType::LEGENDARY_SKIN, true, true);
}

void VardoAdsManager::ViewVideoForKeys(RewardAction callback, Ref<GameObject> owner) {
  addKeysEvent = std::move(callback);
  actionOwner_ = owner;
  hasActionOwner_ = static_cast<bool>(owner);
  // The last argument keeps this request on the real video path even when devInstantRewards is on.
  Request(VideoRewardType::KEYS, true, false);
}

void VardoAdsManager::ViewChallengeSkipVideo(RewardAction callback, Ref<GameObject> owner) {
  challengeEvent = std::move(callback);
  actionOwner_ = owner;
  hasActionOwner_ = static_cast<bool>(owner);
  Request(VideoRewardType::CHALLENGE_SKIP, true, false);
}

void VardoAdsManager::SkipLevelVideo() {
  Request(VideoRewardType::SKIP_LEVEL, false, true);
}

void VardoAdsManager::OnApplicationPause(bool paused) {
  if (RewardedAds* a = ads()) a->OnApplicationPause(paused);
}

void VardoAdsManager::OnVideoOpened() {
  shouldBeRewarded = false;
}

void VardoAdsManager::OnVideoRewarded(const std::string& placement) {
  (void)placement;
  // Only notes the grant; nothing is paid until the video has closed and the delay has passed.
  shouldBeRewarded = true;
}

void VardoAdsManager::OnVideoShowFailed(const std::string& error) {
  LogInfo("Rewarded video failed to show: {}", error);
  shouldBeRewarded = false;
  SetLoading(false);
  if (inProgress_) {
    // Cleared before Finish, so a listener that starts another request from its callback keeps
    // that request's own mark. A failure with no request in progress is not reported.
    inProgress_ = false;
    Finish(currentRewardType, false);
  }
}

void VardoAdsManager::OnVideoClosed() {
  SetLoading(false);
  WriteAdsState("RewardedClosed");
  // The id is passed by value, so the sequence keeps the number of the request that was current at
  // the close.
  StartSequence(DelayedReward(requestId_));
}

// The grant is read after the wait, not at the close, so a reward event that arrives up to
// rewardDelay late still counts. For example, if request 4 closes and request 5 starts within the
// delay, the sequence for 4 sees the mismatch and ends without touching the state of 5.
Sequence VardoAdsManager::DelayedReward(int requestId) {
  co_await WaitRealSeconds(rewardDelay);
  if (requestId != requestId_) co_return;  // a newer request took over
  if (shouldBeRewarded) {
    // Cleared before paying: a second close of the same video pays nothing.
    shouldBeRewarded = false;
    inProgress_ = false;
    GiveReward();
    Finish(currentRewardType, true);
  } else if (inProgress_) {
    // Closed without a grant. After a payout both flags are already clear, so a repeated close
    // reaches neither branch and reports nothing.
    inProgress_ = false;
    Finish(currentRewardType, false);
  }
}

// The marker is destroyed with its scene, which empties the reference; that is how an unloaded
// scene is noticed.
bool VardoAdsManager::RequestSceneAlive() const {
  return static_cast<bool>(requestScene_);
}

// Pays by type: coins are added here, a level skip goes to the game manager, stored callbacks go
// through runAction, and the other types are left to the listeners. The scene check comes first
// and covers all types.
void VardoAdsManager::GiveReward() {
  const VideoRewardType type = currentRewardType;
  if (!RequestSceneAlive()) {
    LogInfo("Video reward {} dropped: the scene that asked for it was unloaded",
            VideoRewardTypeName(type));
    return;
  }
  auto runAction = [&](const RewardAction& action) {
    if (hasActionOwner_ && !actionOwner_) {
      LogInfo("Video reward {} dropped: its owner is gone", VideoRewardTypeName(type));
      return;
    }
    if (!action) {
      LogWarning("Video reward {}: no callback to pay it", VideoRewardTypeName(type));
      return;
    }
    RewardAction copy = action;  // the callback may start a new request
    copy();
  };
  switch (type) {
    case VideoRewardType::PROGRESSION: {
      // Copied and cleared before the listeners run, so that a new progression request made by one
      // of them keeps the value it sets.
      const bool accelerator = acceleratorVideo;
      acceleratorVideo = false;
      TellListeners([&](VideoRewardListener& l) { l.OnSeenRewardedVideo(accelerator); });
      break;
    }
    case VideoRewardType::MULTIPLY_CLAIM: {
      bool refused = false;
      // One refusal is enough; once a listener has refused, the rest are not asked.
      TellListeners([&](VideoRewardListener& l) { refused = refused || l.ResultsRewardRefused(); });
      if (refused) {
        LogInfo("Video reward MULTIPLY_CLAIM dropped: the results were already claimed");
        break;
      }
      if (CurrencyManager* cm = CurrencyManager::get()) {
        // The coins are added and saved before OnResultsRewardSeen, so listeners react to a
        // balance that already holds the reward.
        cm->AddCoins(nextReward, true);
        cm->SaveEarnedCoins();
      } else {
        LogError("Video reward MULTIPLY_CLAIM: no currency manager for {} coins", nextReward);
      }
      TellListeners([](VideoRewardListener& l) { l.OnResultsRewardSeen(); });
      break;
    }
    case VideoRewardType::SHOP_MONEY:
    case VideoRewardType::LANDING_MONEY:
      // No amount is passed and no coins are added here; paying is up to the listener.
      TellListeners([](VideoRewardListener& l) { l.GiveVideoReward(true); });
      break;
    case VideoRewardType::PAST_SKIN:
    case VideoRewardType::LEGENDARY_SKIN:
      runAction(pastSkinEvent);
      break;
    case VideoRewardType::LANDING_TURBO:
      TellListeners([](VideoRewardListener& l) { l.OnTurboVideoReward(); });
      break;
    case VideoRewardType::SKIP_LEVEL:
      if (GameManager* gm = GameManager::get())
        gm->GoToNextLevel(1);
      else
        LogWarning("Video reward SKIP_LEVEL: no game manager");
      break;
    case VideoRewardType::KEYS:
      runAction(addKeysEvent);
      break;
    case VideoRewardType::CHALLENGE_SKIP:
      runAction(challengeEvent);
      break;
  }
}

void VardoAdsManager::Finish(VideoRewardType type, bool rewarded) {
  // Listeners of a newly loaded scene are not told about a request they did not make.
  if (!RequestSceneAlive()) return;
  TellListeners([&](VideoRewardListener& l) { l.OnRewardedVideoFinished(type, rewarded); });
}

}  // namespace sr

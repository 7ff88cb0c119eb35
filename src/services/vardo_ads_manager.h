// Rewarded videos: asks the ad mediation for a video under the placement of its reward,
// follows the video events and hands out the reward 0.2 s of real time after a video
// that earned it has closed. Include "services/services.h", not this file.
#pragma once

#include <functional>
#include <string>

#include "platform/core/core.h"
#include "services/video_reward_type.h"

namespace sr {

class RewardedAds;

// What the screens that pay or follow video rewards implement (as a second base of their
// component). VardoAdsManager tells every such component of the loaded scene and of the
// kept objects; each overrides what it handles.
class VideoRewardListener {
 public:
  virtual ~VideoRewardListener() = default;
  // MULTIPLY_CLAIM: the coins were added and saved (WinResults).
  virtual void OnResultsRewardSeen() {}
  // True while the results may no longer take a multiplied reward (their reward was
  // already paid); the manager then drops the reward instead of adding the coins.
  virtual bool ResultsRewardRefused() const { return false; }
  // SHOP_MONEY and LANDING_MONEY: the shop pays its video reward.
  virtual void GiveVideoReward(bool fromVideo) { (void)fromVideo; }
  // PROGRESSION: the skin-unlock bar.
  virtual void OnSeenRewardedVideo(bool accelerator) { (void)accelerator; }
  // LANDING_TURBO: the shooter refills its turbo time, the HUD shows the turbo pop-up.
  virtual void OnTurboVideoReward() {}
  // Every request ends here once: after its reward (rewarded true), after a close
  // without reward, or when the video failed to show (rewarded false).
  virtual void OnRewardedVideoFinished(VideoRewardType type, bool rewarded) {
    (void)type, (void)rewarded;
  }
};

// On the services object, kept across scene loads. Callbacks given with a request belong
// to the scene that made it: a reward whose scene (or owner) is gone is dropped.
class VardoAdsManager : public Component {
 public:
  using RewardAction = std::function<void()>;

  // The registered instance, else the first one found (kept objects included).
  static VardoAdsManager* get();

  // Development flag (development key X): videos count as loaded.
  static inline SessionValue<bool> debugRewardLoaded{false};
  // Set by the services object once the remote values of the run are in; "AdsState" is
  // written to the crash reports only from then on.
  static inline SessionValue<bool> remoteValuesRetrieved{false};

  // ---- scene settings
  Ref<GameObject> loadingOverlay;  // shown while a video is requested; optional
  float rewardDelay = 0.2f;        // real seconds between the close and the reward
  // Development builds only, when switched on: the plain requests pay at once without a
  // video (off by default so headless runs of development builds still watch their videos).
  bool devInstantRewards = false;

  // ---- state of the current request
  VideoRewardType currentRewardType = VideoRewardType::MULTIPLY_CLAIM;
  int nextReward = 0;
  bool acceleratorVideo = false;
  bool shouldBeRewarded = false;
  RewardAction addKeysEvent, challengeEvent, pastSkinEvent;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // A video can be shown now for this reward type: the mediation has one for its
  // placement and "Allow_Rewarded_Videos" is "YES" in any case (development builds:
  // also while debugRewardLoaded is set).
  bool IsRewardLoaded(VideoRewardType type = VideoRewardType::MULTIPLY_CLAIM) const;
  // The placement of currentRewardType (empty for a value outside the enumeration).
  std::string GetPlacementByType() const;

  // Every show checks IsRewardLoaded first and logs "Reward Not loaded yet" otherwise.
  // Callbacks run only if `owner` (when given) and the requesting scene still exist.
  void ShowRewardedVideo(int rewardAmount, bool isFromShop, bool isFromLanding);
  void ShowVideoForTurboReward();
  void ShowProgressbarVideo(bool isAccelerator);
  void ShowUnlockPastSkinVideo(RewardAction onRewardSeen, Ref<GameObject> owner = {});
  void ShowUnlockLegendarySkin(RewardAction onRewardSeen, Ref<GameObject> owner = {});
  void ViewVideoForKeys(RewardAction callback, Ref<GameObject> owner = {});
  void ViewChallengeSkipVideo(RewardAction callback, Ref<GameObject> owner = {});
  void SkipLevelVideo();

  // The app forwards pauses and resumes of the application.
  void OnApplicationPause(bool paused);

  bool loadingShown() const { return loadingShown_; }
  // Whether a requested video has not finished yet (shown, or waiting for its reward).
  bool videoInProgress() const { return inProgress_; }

  // ---- video events (connected while enabled)
  void OnVideoOpened();
  void OnVideoRewarded(const std::string& placement);
  void OnVideoShowFailed(const std::string& error);
  void OnVideoClosed();

 private:
  bool Request(VideoRewardType type, bool withOverlay, bool instantInDev);
  // What the video is for, in the player's language, as the offer said it ("x5 +1400").
  std::string VideoCaption(VideoRewardType type) const;
  void SetLoading(bool shown);
  void WriteAdsState(const char* state);
  void GiveReward();
  void Finish(VideoRewardType type, bool rewarded);
  bool RequestSceneAlive() const;
  Sequence DelayedReward(int requestId);
  RewardedAds* ads() const;

  Ref<GameObject> requestScene_;  // a marker in the scene that made the request
  Ref<GameObject> actionOwner_;
  bool hasActionOwner_ = false;
  bool loadingShown_ = false;
  bool inProgress_ = false;
  int requestId_ = 0;
  int openedId_ = 0, rewardedId_ = 0, failedId_ = 0, closedId_ = 0;
  RewardedAds* connected_ = nullptr;
};

// Raises an interface element 0.1 s of real time after it starts (while a game manager
// exists): by customDistance when setCustomDistance is set, else 140; on an iPhone with a
// screen taller than 2100 pixels by 210, or a set custom distance plus 40.
class AutoAdjustByAds : public Component {
 public:
  bool setCustomDistance = false;
  float customDistance = 150;
  bool adjusted = false;

  void Start() override;
  // The distance for a device (pure).
  static float Distance(bool setCustomDistance, float customDistance, bool tallIphone);

 private:
  Sequence Adjust();
};

}  // namespace sr

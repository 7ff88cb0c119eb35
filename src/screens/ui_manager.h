// The one screen controller of the game scene: landing screen, HUD, pause, lose panel,
// the HUD messages and hints, and the level start, retry, restart, skip and next.
#pragma once

#include <string>

#include "economy/economy.h"
#include "flow/flow.h"
#include "platform/core/core.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "screens/button_state.h"
#include "services/services.h"
#include "web/web_seams.h"

namespace sr {

class Camera;

// The skin-unlock bar shown before the win results (its component derives from this);
// without one the win results open at once.
class UnlockProgressBar {
 public:
  virtual ~UnlockProgressBar() = default;
  virtual void ShowUnlockProgressBar(std::function<void()> done) = 0;
};

class UIManager : public Component,
                  public ScreenListener,
                  public FloatingScores,
                  public WebListener,
                  public VideoRewardListener {
 public:
  static UIManager* get() { return SceneSingleton<UIManager>::Get(); }

  // ---- class-wide values (survive scene loads)
  static inline SessionValue<int> timesFail{0};
  static inline SessionValue<bool> hiddenDevPanel{true};
  static inline SessionValue<bool> shopNotificationAlreadyPlayed{false};
  static inline SessionValue<bool> mapNotificationAlreadyPlayed{false};
  static inline SessionValue<int> lastMapLoop{0};
  static inline SessionValue<bool> firstloopAsigned{false};

  // ---- scene references
  Ref<GameObject> landingPanel, hud, settingsButton, dailyChallengeButton;
  Ref<GameObject> shopButton, skinShopButton, mapButton, mapExclamation;
  Ref<GameObject> shopExclamationWebSkins, shopExclamationHeroSkins, crossPromoSquare;
  // Screens of other parts of the game; their buttons stay hidden while these are unset.
  Ref<GameObject> shopScreen, mapScreen, settingsScreen, challengesScreen;
  // Opens the shop screen in web (true) or hero (false) mode; empty: the screen is shown.
  Event<bool> onOpenShop;
  Ref<GameObject> winResults, loseResults, skipButton;
  Ref<Image> skipLevelIcon;
  std::string freeSkipSprite = "skip", premiumSkipSprite = "video";
  Ref<GameObject> skipVideoBadge;  // shown on the skip button when it costs a video
  Ref<Image> resultsFade;
  Ref<GameObject> pauseButton, pauseButtonPlayIcon, pauseButtonPauseIcon, pausePanel;
  Ref<Text> tutorialText, specialLevelText, levelText, coinsText;
  Ref<GameObject> coinIcon;
  Ref<GameObject> afkMessageText, turboWebText, turboWebHold, turboRewardPopup;
  TemplateRef turboWebParticles;
  Ref<GameObject> floatingScoreTemplate, floatingMessageTemplate, floatingScoreContainer;
  Ref<Camera> mainCamera;
  Ref<GameObject> debugPanel, showDevPanelButton;
  Ref<ButtonStateSetter> buttonStates;

  // ---- instance flags
  bool canCloseMap = false;
  bool turboWebHoldActivated = false;
  bool fadeInAnimationActivate = false;

  void Awake() override;
  // Hears the match while live.
  void OnEnable() override { JoinListeners<ScreenListener, WebListener, FloatingScores>(this); }
  void OnDisable() override { LeaveListeners<ScreenListener, WebListener, FloatingScores>(this); }
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- buttons
  void OnStartGamePress() override;
  void OnRetryGamePress();
  void SkipLevel();
  void OnRestartGamePress();
  void OnPauseButtonPress();
  void OnClaimPress();
  void OpenMap();
  void CloseMap();
  void OpenShop();
  void OpenSkinShop();
  void OpenSettings();
  void OpenChallenges();
  void HideDevPanel();

  // ---- called by the game
  void ShowResults(bool win) override;
  void OnNextGamePress();
  void SetPauseState(bool isPaused) override;
  void ShowTutoMessage(const std::string& text, bool dontDisappear) override;
  void HideTutoIfPermanent() override;
  void HideTutorialTextSequence();
  void MakeFloatTingScore(const Vec3& worldPosition, int points, bool isCoin) override;
  void CompletePhaseMessage() override;
  void CompletePhaseMessageAt(const std::string& text);
  void ShowAfkMessage() override;
  void HideAfkMessage() override;
  void ShowTurboWebHold() override;
  void HideTurboWebHold() override;
  void ShowTurboWebFeedback() override;
  void ShowTurboRewardPopup();
  void HideChallengeButton();
  void CheckShopNotifications();
  void SetSpecialLevelText(const std::string& specialText);
  void RefreshScoreText(int currentScore) { (void)currentScore; }
  void RefreshScore(int score) override { RefreshScoreText(score); }
  // Rewarded videos: the skip pays only once its video has.
  void OnRewardedVideoFinished(VideoRewardType type, bool rewarded) override;
  void OnTurboVideoReward() override { ShowTurboRewardPopup(); }

  // The level number and the coins on the HUD, now.
  void RefreshHud();
  // The lose panel's skip button: offered now?
  bool SkipOffered() const { return skipOffered_; }
  bool turboHidePending() const { return hidePending_; }

 private:
  void ShowLosePanel();
  bool ActOnce();  // false when a panel button already acted in this showing
  void Shown(GameObject* o, bool on);
  void LocalizeTree(GameObject& root);
  std::string LevelPrefixPadded() const;
  Sequence TutorialTextSequence(std::string text, bool dontDisappear, bool afterConnector);
  Sequence TurboShowSequence();
  Sequence TurboHideSequence();
  Sequence DelayedRestart(float seconds);
  Sequence MapCloseGate();
  void ScaleHide(GameObject* o, float duration);
  void DoHideTurboWebHold();
  bool panelActed_ = false;
  bool pauseGreyed_ = false, greyBeforePause_ = false;
  bool skipOffered_ = false;
  bool hidePending_ = false;
  bool skipVideoPending_ = false;
  std::string skipEvent_;
  int shownCoins_ = -1;
};

}  // namespace sr

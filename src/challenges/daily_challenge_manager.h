// The daily-challenge track: the panel of the active bundle's cards, the 24-hour unlocks and
// countdown, Play and Skip, and the hand-over to the result screens after a challenge run.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "challenges/challenge_schedule.h"
#include "flow/flow.h"
#include "platform/core/core.h"

namespace sr {

class Text;
class DailyChallengeView;
class WinChallengeResults;
class LoseChallengeResults;
class ButtonStateSetter;

class DailyChallengeManager : public Component, public ScreenListener {
 public:
  static DailyChallengeManager* get() { return SceneSingleton<DailyChallengeManager>::Get(); }

  // ---- class-wide (survive scene loads)
  static inline SessionValue<int> activeChallengeIndex{0};
  static inline SessionValue<bool> openAtStart{false};

  // ---- settings and scene references
  bool autoOpen = false;
  bool debugSystem = false;
  bool completeWhenPressingPlay = false;
  float cardSpacing = 360;  // canvas units between the cards, top to bottom
  Ref<GameObject> mainPanel, viewsContainer, challengeViewPrefab;
  Ref<Text> timerText;
  Ref<GameObject> timerPanel;  // shown with the countdown (timerText's object when unset)
  Ref<WinChallengeResults> winResults;
  Ref<LoseChallengeResults> loseResults;
  Ref<ButtonStateSetter> buttonStates;  // greys the skip buttons (one on this object by default)

  // ---- state
  std::vector<Ref<DailyChallengeView>> currentChallengeViews;
  int currentIndex = 0;
  bool countingToNextUnlock = false;

  void Awake() override;
  // Hears the match while live.
  void OnEnable() override { JoinListeners<ScreenListener>(this); }
  void OnDisable() override { LeaveListeners<ScreenListener>(this); }
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OpenPanel();
  void ClosePanel();
  void PlayChallenge(int index);
  void SkipChallenge(int index);
  void CompleteCurrentChallenge(bool refreshCurrentGUI);
  void DisplayWinResults();
  void DisplayLoseResults();

  // ScreenListener: a challenge run ended.
  void DisplayChallengeWinResults() override { DisplayWinResults(); }
  void DisplayChallengeLoseResults() override { DisplayLoseResults(); }

  // The active bundle's challenges, in table order.
  std::vector<DailyChallenge*> currentChallenges() const;
  DailyChallenge* ActiveChallenge();
  ChallengeSchedule& schedule();
  void RefreshPanel();
  void Event(const std::string& prefix, int id);

 private:
  void LoadBundle();
  void BuildViews();
  void DestroyViews();
  void ShowCountdown(bool on);
  std::unique_ptr<ChallengeSchedule> schedule_;
  int skipLoaded_ = -1;  // the video state the skip buttons show
};

}  // namespace sr

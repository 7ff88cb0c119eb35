/*
 * Connects the challenge schedule with the track panel, the game mode and the result screens.
 * Start loads the bundle, and the cards are built from it when the panel is first open. Play and
 * Skip both record the chosen id class-wide; Play then restarts the game in challenge mode, while
 * Skip shows a video and goes straight to the win screen. The win screen calls back to complete
 * the challenge, which starts the next wait. Update runs the countdown and reloads the track when
 * it ends.
 */
#include "challenges/daily_challenge_manager.h"

#include <fmt/format.h>

#include "challenges/challenge_huds.h"
#include "challenges/challenge_results.h"
#include "challenges/daily_challenge_view.h"
#include "platform/log/log.h"
#include "platform/ui/ui.h"
#include "presentation/scene_db.h"
#include "screens/screens.h"
#include "services/services.h"

namespace sr {

void DailyChallengeManager::Awake() {
  SceneSingleton<DailyChallengeManager>::Register(this);
  // An assigned component is used first, then one found on this object, and a new one is added
  // only when both are absent.
  if (!buttonStates) buttonStates = gameObject().GetComponent<ButtonStateSetter>();
  if (!buttonStates) buttonStates = &gameObject().AddComponent<ButtonStateSetter>();
}

void DailyChallengeManager::OnDestroy() {
  SceneSingleton<DailyChallengeManager>::Unregister(this);
}

// Created on first use, so callers need not wait for Start. The empty fallback list is static
// because the schedule keeps a reference to it.
ChallengeSchedule& DailyChallengeManager::schedule() {
  if (!schedule_) {
    DbManager* db = SceneDb();
    static std::vector<DailyChallenge> none;
    schedule_ = std::make_unique<ChallengeSchedule>(db ? db->dailyChallenges() : none, Prefs::Run(),
                                                    debugSystem);
  }
  return *schedule_;
}

void DailyChallengeManager::Start() {
  // Loaded before the panel can open, since the cards are built from the loaded bundle.
  LoadBundle();
  GameManager* gm = GameManager::get();
  const bool challengeMode = gm && gm->IsChallengeMode();
  // A request from the win screen opens the panel in either mode; autoOpen has no effect during a
  // challenge run.
  if (openAtStart.get() || (autoOpen && !challengeMode)) OpenPanel();
}

void DailyChallengeManager::LoadBundle() {
  ChallengeSchedule& s = schedule();
  s.LoadBundle(ChallengeClock::Now());
  currentIndex = s.currentIndex;
  countingToNextUnlock = s.countingToNextUnlock;
  if (debugSystem)
    LogInfo("Challenge zone {}: {} challenges, countdown {}", currentIndex,
            s.currentChallenges.size(), countingToNextUnlock);
  ShowCountdown(countingToNextUnlock);
}

// Being const, it cannot create the schedule, so the list is empty until something else has. The
// vector is a copy, but its pointers lead to the real rows.
std::vector<DailyChallenge*> DailyChallengeManager::currentChallenges() const {
  return schedule_ ? schedule_->currentChallenges : std::vector<DailyChallenge*>{};
}

// Looked up by the class-wide id, which survives the restart made by PlayChallenge. Null when no
// row has that id.
DailyChallenge* DailyChallengeManager::ActiveChallenge() {
  return schedule().FindById(GameManager::activeChallengeID.get());
}

void DailyChallengeManager::ShowCountdown(bool on) {
  GameObject* p = timerPanel.Get();
  if (!p && timerText) p = &timerText.Get()->gameObject();
  if (p) p->SetActive(on);
}

void DailyChallengeManager::Update() {
  // The landing button may open the panel directly: its cards are built the first time.
  GameObject* panel = mainPanel.Get();
  if (panel && panel->activeInHierarchy() && currentChallengeViews.empty()) BuildViews();
  // A video that loads (or goes) while the panel is open turns the skip buttons on (or off).
  if (panel && panel->activeInHierarchy()) {
    VardoAdsManager* ads = VardoAdsManager::get();
    const int loaded = ads && ads->IsRewardLoaded(VideoRewardType::CHALLENGE_SKIP) ? 1 : 0;
    // The stored state starts at -1, which matches neither 0 nor 1, so the first check with the
    // panel open sets all cards. After that they are touched only when the video state changes.
    if (loaded != skipLoaded_) {
      skipLoaded_ = loaded;
      for (Ref<DailyChallengeView>& v : currentChallengeViews)
        if (DailyChallengeView* view = v.Get()) view->RefreshSkip(loaded == 1);
    }
  }
  if (!countingToNextUnlock) return;
  const std::optional<std::chrono::seconds> left = schedule().Remaining(ChallengeClock::Now());
  if (!left) return;
  GameManager* gm = GameManager::get();
  if (left->count() <= 0) {
    // Reloading applies the unlock that is now due. During a challenge run this is put off, so the
    // track does not change under the player.
    if (!(gm && gm->IsChallengeMode())) RefreshPanel();
    return;
  }
  if (Text* t = timerText.Get()) t->SetText(FormatCountdown(*left));
}

void DailyChallengeManager::OpenPanel() {
  // The request is used up here; otherwise the panel would open again after the next scene load.
  openAtStart = false;
  if (GameObject* p = mainPanel.Get()) p->SetActive(true);
  if (currentChallengeViews.empty()) BuildViews();
}

void DailyChallengeManager::ClosePanel() {
  if (GameObject* p = mainPanel.Get()) p->SetActive(false);
}

void DailyChallengeManager::BuildViews() {
  GameObject* templ = challengeViewPrefab.Get();
  GameObject* container = viewsContainer.Get();
  if (!templ || !container) return;
  const std::vector<DailyChallenge*> list = currentChallenges();
  for (size_t i = 0; i < list.size(); ++i) {
    GameObject* copy = Instantiate(*templ, &container->transform());
    copy->SetName(fmt::format("Challenge{}", i));
    copy->SetActive(true);
    // Cards are stacked downwards from the template's place: with a spacing of 360, the third card
    // (index 2) sits 720 units lower.
    if (auto* rt = copy->GetComponent<RectTransform>())
      rt->SetAnchoredPosition(
          {rt->anchoredPosition.x, rt->anchoredPosition.y - cardSpacing * static_cast<float>(i)});
    auto* view = copy->GetComponent<DailyChallengeView>();
    if (!view) continue;
    view->SetupView(static_cast<int>(i), *list[i], *this);
    currentChallengeViews.emplace_back(view);
  }
}

void DailyChallengeManager::DestroyViews() {
  for (Ref<DailyChallengeView>& v : currentChallengeViews)
    if (DailyChallengeView* view = v.Get()) Destroy(&view->gameObject());
  currentChallengeViews.clear();
  // Back to unknown, so that newly built cards get their skip state on the next Update with the
  // panel open.
  skipLoaded_ = -1;
}

// The old cards go first because loading may switch to another zone. With the panel closed none
// are built, and the empty list makes OpenPanel or Update build them later.
void DailyChallengeManager::RefreshPanel() {
  DestroyViews();
  LoadBundle();
  GameObject* panel = mainPanel.Get();
  if (panel && panel->activeSelf()) BuildViews();
}

void DailyChallengeManager::Event(const std::string& prefix, int id) {
  // The id is padded to three digits, so 7 with the play prefix gives
  // "Challenge_Play:Challenge_007".
  if (GameManager* gm = GameManager::get()) gm->DesignEvent(fmt::format("{}{:03d}", prefix, id));
}

void DailyChallengeManager::PlayChallenge(int index) {
  const std::vector<DailyChallenge*> list = currentChallenges();
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  DailyChallenge& c = *list[index];
  // Completed challenges pass this check and can be played again; only locked ones are refused.
  if (c.isLocked) {
    LogWarning("Challenge {} is locked; not played", c.id);
    return;
  }
  activeChallengeIndex = index;
  // Set before CompleteCurrentChallenge, which finds its row through this id.
  GameManager::activeChallengeID = c.id;
  Event("Challenge_Play:Challenge_", c.id);
  if (completeWhenPressingPlay)
    CompleteCurrentChallenge(false);
  else
    GameManager::currentGameMode = GameMode::CHALLENGE;
  // The mode has to be chosen before this call, as the restart is what begins the challenge run.
  if (GameManager* gm = GameManager::get()) gm->RestartGame();
}

void DailyChallengeManager::SkipChallenge(int index) {
  const std::vector<DailyChallenge*> list = currentChallenges();
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  DailyChallenge& c = *list[index];
  if (c.isLocked || c.isCompleted) {
    LogWarning("Challenge {} cannot be skipped now", c.id);
    return;
  }
  VardoAdsManager* ads = VardoAdsManager::get();
  if (!ads || !ads->IsRewardLoaded(VideoRewardType::CHALLENGE_SKIP)) return;
  activeChallengeIndex = index;
  // The win screen looks up the challenge by this id when the video reports back. The game mode is
  // not changed, which is how the win screen later knows to close instead of restarting.
  GameManager::activeChallengeID = c.id;
  Ref<DailyChallengeManager> self(this);
  // Nothing is marked completed here; that happens when the player claims the reward on the win
  // screen.
  ads->ViewChallengeSkipVideo(
      [self] {
        if (DailyChallengeManager* m = self.Get()) m->DisplayWinResults();
      },
      Ref<GameObject>(&gameObject()));
  Event("Challenge_Skip:Challenge_", c.id);
}

void DailyChallengeManager::CompleteCurrentChallenge(bool refreshCurrentGUI) {
  DailyChallenge* c = ActiveChallenge();
  if (!c) return;
  // A challenge that was already completed stops here, without a new unlock time and without
  // rebuilding the cards.
  if (!schedule().Complete(*c, ChallengeClock::Now())) return;
  if (refreshCurrentGUI) RefreshPanel();
}

void DailyChallengeManager::DisplayWinResults() {
  if (GameManager* gm = GameManager::get()) Time::SetTimeScale(gm->normalTimeScale);
  HideChallengeHuds();
  DailyChallenge* c = ActiveChallenge();
  WinChallengeResults* win = winResults.Get();
  // Without a row there is no reward to choose, so the win is only logged.
  if (!c || !win) {
    LogError("No challenge {} to show the win of", GameManager::activeChallengeID.get());
    return;
  }
  win->Show(*c, *this);
}

// Needs only the id, not a row. The time scale is left alone here and is restored by the retry and
// quit buttons.
void DailyChallengeManager::DisplayLoseResults() {
  HideChallengeHuds();
  if (LoseChallengeResults* lose = loseResults.Get())
    lose->Show(GameManager::activeChallengeID.get());
}

}  // namespace sr

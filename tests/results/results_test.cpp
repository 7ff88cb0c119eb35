/*
 * Checks the final scene, the win panel with its video offers and plain claim, the level bars and
 * the end countdown, all against the fake services. Most tests reach the panel through ToResults
 * and then call its methods directly instead of tapping. Remote settings and starting coins go in
 * before the game is loaded. The levels pay 20 coins, so a start of 100 ends at 120 for a plain
 * claim and 160 for the x3 video. Coins reads the running balance and StoredCoins the database,
 * and several tests compare both.
 */
#include "data/settings_keys.h"
#include "platform/log/log.h"
#include "platform/sdk_fakes/sdk_fakes.h"
#include "results_fixture.h"

namespace sr::testing {
namespace {

constexpr const char* kCard = "UI/Results_WinPanel/Card/";

class WinPanelTest : public ResultsTest {
 public:
  // Plays to the results and lets the panel settle (claim offered after its delay).
  void ToResults() {
    LoadGame();
    PlayToWin();
    // Returns as soon as the panel is active, without waiting for the claim button; tests that
    // need the button step on with Seconds.
    ASSERT_TRUE(UntilResults());
  }
  int Coins() { return CurrencyManager::get()->currentCoins(); }
  // Looked up on each call, because a scene reload replaces the panel and its children.
  NoThanksController* noThanks() {
    return Find<NoThanksController>(std::string(kCard) + "NoThanks");
  }
};

TEST_F(WinPanelTest, FinalSceneCountsTheRewardWithoutPaying) {
  SetCoins(100);
  LoadGame();
  PlayToWin();
  FinalSceneManager* fs = finalScene->GetComponent<FinalSceneManager>();
  ASSERT_TRUE(finalScene->activeSelf());
  // The equipped skin's model is the one shown.
  ASSERT_TRUE(fs->movingHero);
  EXPECT_EQ(fs->movingHero->name(), "HERO_Classic");
  // Both balances are checked on every frame, so a payment during the final scene fails at the
  // frame it happens. The frame limit ends the loop if the panel never shows, and the assertion
  // after it catches that case.
  while (!panel->activeSelf() && Time::FrameCount() < 900) {
    Frames(1);
    ASSERT_EQ(Coins(), 100);
    ASSERT_EQ(StoredCoins(), 100);
  }
  ASSERT_TRUE(panel->activeSelf());
  // The stage alone: a cut to it, every block of the level hidden, no web drawn.
  Camera* cam = Camera::main();
  EXPECT_NEAR(cam->transform().localPosition().y, fs->cameraStageY, 1e-4);
  EXPECT_EQ(cam->cullingMask & (1u << FinalSceneManager::kWebLayer), 0u);
  for (const Ref<LevelView>& v : GameManager::get()->currentLevelComposition) {
    if (!v) continue;
    EXPECT_FALSE(v->gameObject().activeSelf()) << v->gameObject().name();
  }
  ASSERT_TRUE(engine->StepUntil([fs] { return fs->flashingDone; }, 300));
  // The count follows from a reward of 20 in steps of 5 to 9: two steps give at most 18, so three
  // are needed, and four steps give at least 20. The sum may pass the reward, as 9 + 9 + 9 = 27
  // does.
  EXPECT_GE(fs->shownAmounts.size(), 3u);
  EXPECT_LE(fs->shownAmounts.size(), 4u);
  int sum = 0;
  for (int a : fs->shownAmounts) {
    EXPECT_GE(a, 5);
    EXPECT_LE(a, 9);
    sum += a;
  }
  EXPECT_GE(sum, 20);
  EXPECT_EQ(fs->totalEarnedCoins, sum);
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(screen->Count("ShowResults win"), 1);
}

TEST_F(WinPanelTest, FinalSceneWithoutPhotographersOrSkinModel) {
  LoadGame();
  db->currentState().currentSkin = "HERO_Nobody";
  FinalSceneManager* fs = finalScene->GetComponent<FinalSceneManager>();
  fs->photographersList.clear();
  fs->camerasList.clear();
  LogCapture log;
  PlayToWin();
  ASSERT_TRUE(UntilResults());
  EXPECT_EQ(fs->movingHero->name(), "HERO_Classic");  // the default model
  EXPECT_TRUE(log.Contains("no hero model for skin \"HERO_Nobody\""));
  ASSERT_TRUE(engine->StepUntil([fs] { return fs->flashingDone; }, 300));
  EXPECT_GE(fs->totalEarnedCoins, 20);
}

TEST_F(WinPanelTest, TimingBarSectionsMultipliersAndLabels) {
  struct Case {
    float fill;
    int section, multiplier, label;
  };
  // A full bar counts as the last section (never one past the labels).
  const Case cases[] = {{0.0f, 0, 2, 0},  {0.45f, 3, 5, 3}, {0.55f, 4, 5, 3},
                        {0.95f, 7, 2, 6}, {1.0f, 7, 2, 6},  {0.2f, 1, 3, 1}};
  Remote(keys::RVResultsButonType, "1");
  ToResults();
  auto* bar = Find<TimingResultsButtonController>(std::string(kCard) + "TimingResultsButton");
  ASSERT_TRUE(bar);
  ASSERT_EQ(bar->multiplierText.size(), 7u);
  // The bar has eight sections but seven labels, as the two middle sections share one. A fill of
  // 0.45 gives 0.45 x 8 = 3.6, section 3; 0.55 gives 4.4, section 4; both light label 3 and pay
  // x5, so the button reads +100.
  for (const Case& c : cases) {
    bar->CheckCurrentMultiplier(c.fill);
    EXPECT_EQ(bar->currentSection, c.section) << c.fill;
    EXPECT_EQ(bar->currentMultiplier, c.multiplier) << c.fill;
    EXPECT_EQ(bar->highlightedLabel, c.label) << c.fill;
    EXPECT_EQ(bar->multiplierText[c.label]->color.a, 1.0f) << c.fill;
    EXPECT_EQ(bar->buttonText->text, "+" + std::to_string(20 * c.multiplier));
  }
  // With eight labels a full bar still lights the last section's label.
  EXPECT_EQ(TimingResultsButtonController::LabelFor(
                TimingResultsButtonController::SectionFor(1.0f, 8), 8, 8),
            6);
  EXPECT_EQ(TimingResultsButtonController::LabelFor(8, 8, 7), 6);  // clamped to the list
}

TEST_F(WinPanelTest, TimingBarStopRequestsItsMultiplier) {
  Remote(keys::RVResultsButonType, "1");
  ToResults();
  EXPECT_TRUE(Obj(std::string(kCard) + "TimingResultsButton")->activeSelf());
  EXPECT_FALSE(Obj(std::string(kCard) + "ResultsButton")->activeSelf());
  auto* bar = Find<TimingResultsButtonController>(std::string(kCard) + "TimingResultsButton");
  Seconds(0.3f);
  const float fill = bar->filler->fillAmount;
  EXPECT_GT(fill, 0.0f);  // the arrow sweeps
  bar->OnPlayerClicked();
  Seconds(0.2f);
  EXPECT_EQ(bar->filler->fillAmount, fill);  // stopped where pressed
  ASSERT_TRUE(fakes.ads->recorder.Last("ShowRewardedVideo"));
  // The section reached depends on the sweep, so the expected reward is worked out from the bar's
  // own multiplier.
  EXPECT_EQ(ads->nextReward, 20 * bar->currentMultiplier);
}

TEST_F(WinPanelTest, FixedMultiplierLooks) {
  struct Case {
    const char* type;
    const char* text;
    const char* reward;
    RewardMultiplierController::Look look;
  };
  const Case cases[] = {{"", "GET x3", "+60", RewardMultiplierController::Look::Normal},
                        {"special", "GET x4", "+80", RewardMultiplierController::Look::Middle},
                        {"bonus", "GET x5", "+100", RewardMultiplierController::Look::Large}};
  ToResults();
  auto* m = Find<RewardMultiplierController>(std::string(kCard) + "ResultsButton");
  for (const Case& c : cases) {
    // The flags are set on the manager directly, so one panel can go through all three looks. The
    // multiplier follows the level type: 20 coins become 60, 80 or 100.
    gm->isBonusLevel = std::string(c.type) == "bonus";
    gm->isSpecialLevel = std::string(c.type) == "special";
    m->ShowRewardButton();
    EXPECT_EQ(m->multiplierText->text, c.text);
    EXPECT_EQ(m->rewardText->text, c.reward);
    EXPECT_EQ(m->look, c.look);
  }
  // These look at what the last case, the bonus level, left on the button.
  EXPECT_TRUE(m->shynny->activeSelf());
  EXPECT_TRUE(m->coinMountainImage->activeSelf());
  EXPECT_FALSE(m->coinAmount->activeSelf());
}

TEST_F(WinPanelTest, VideoLoadedOnlyAfterSetUpStaysGreyed) {
  // Must come before ToResults: the offer is settled when the panel is set up, and a video that
  // turns up later does not bring it back.
  fakes.ads->SetAvailable(false);
  ToResults();
  GameObject* button = Obj(std::string(kCard) + "ResultsButton");
  EXPECT_FALSE(win()->videoOffered);
  EXPECT_TRUE(noThanks()->shown);  // at once
  fakes.ads->SetAvailable(true);
  Seconds(1);
  EXPECT_FALSE(button->GetComponent<CanvasGroup>()->interactable);
  EXPECT_FALSE(button->GetComponent<Button>()->interactable);
}

TEST_F(WinPanelTest, ClaimWaitsForTheContinueDelay) {
  Remote(keys::TimeBeforeContinue, "2.5");
  ToResults();
  EXPECT_FLOAT_EQ(win()->timeBeforeContinue, 2.5f);
  EXPECT_FALSE(noThanks()->shown);
  // 2.6 seconds is 156 frames, six more than the 150 of the delay.
  Seconds(2.6f);
  EXPECT_TRUE(noThanks()->shown);
  EXPECT_EQ(noThanks()->moneyText->text, "+20");
}

TEST_F(WinPanelTest, ContinueDelayThatDoesNotParseKeepsTheDefault) {
  struct Case {
    const char* text;
    float seconds;
  };
  // "." on every locale; a comma, a negative or no number keeps the default.
  const Case cases[] = {{"2,5", 1.5f}, {"-1", 1.5f}, {"soon", 1.5f}, {"0.75", 0.75f}};
  // Each turn loads the game again, so a fresh panel takes up the new setting.
  for (const Case& c : cases) {
    Remote(keys::TimeBeforeContinue, c.text);
    ToResults();
    EXPECT_FLOAT_EQ(win()->timeBeforeContinue, c.seconds) << '"' << c.text << '"';
  }
}

TEST_F(WinPanelTest, DoubleTapOnClaimPaysOnceAndSavesAtOnce) {
  SetCoins(100);
  ToResults();
  // Longer than the default delay of 1.5 seconds, so the claim button is ready.
  Seconds(2);
  ASSERT_TRUE(noThanks()->button->IsInteractable());
  win()->ClaimReward();
  // No frame passes between the two calls, so the first must close the payout by itself. A second
  // payment would make 140.
  win()->ClaimReward();
  EXPECT_EQ(Coins(), 120);
  EXPECT_EQ(StoredCoins(), 120);   // before the scene reloads
  win()->OnRewardMultiplyPress();  // the multiplier is no way out any more
  EXPECT_EQ(fakes.ads->recorder.Count("ShowRewardedVideo"), 0);
  EXPECT_EQ(win()->leftCount, 1);
}

TEST_F(WinPanelTest, ClaimDuringTheRewardDelayPaysOnce) {
  SetCoins(100);
  ToResults();
  Seconds(2);
  fakes.ads->scripted = {{{AdEvent::Opened}, {AdEvent::Rewarded, 0.5}, {AdEvent::Closed, 0.5}}};
  win()->OnRewardMultiplyPress();
  EXPECT_FALSE(noThanks()->button->IsInteractable());  // held once the video is asked for
  Seconds(0.55f);                                      // closed; the reward is 0.2 s away
  // This claim falls between the close at 0.5 seconds and the payment at about 0.7; the next one
  // comes at 0.85, after it. Neither may add the plain 20, so the balance is 100 + 60.
  win()->ClaimReward();
  Seconds(0.3f);
  win()->ClaimReward();
  EXPECT_EQ(Coins(), 160);  // 3 x 20 replaces the plain 20
  EXPECT_EQ(StoredCoins(), 160);
  EXPECT_TRUE(win()->resultsRewardSeen);
}

TEST_F(WinPanelTest, VideoClosedEarlyLeavesTheClaim) {
  SetCoins(100);
  ToResults();
  Seconds(2);
  fakes.ads->scripted = {ad_sequences::ClosedEarly()};
  win()->OnRewardMultiplyPress();
  Seconds(0.5f);
  EXPECT_EQ(Coins(), 100);
  // A video closed without a reward leaves the payout open, which is what lets the claim below
  // still pay its 20.
  EXPECT_EQ(win()->payout, WinResults::Payout::Open);
  EXPECT_TRUE(noThanks()->button->IsInteractable());
  win()->ClaimReward();
  EXPECT_EQ(StoredCoins(), 120);
}

TEST_F(WinPanelTest, WatchedVideoPaysMultipliedOnceAndMovesOn) {
  SetCoins(100);
  ToResults();
  fakes.ads->scripted = {ad_sequences::DuplicateClose()};
  win()->OnRewardMultiplyPress();
  EXPECT_EQ(ads->currentRewardType, VideoRewardType::MULTIPLY_CLAIM);
  Seconds(0.5f);
  EXPECT_EQ(StoredCoins(), 160);
  EXPECT_TRUE(win()->resultsRewardSeen);
  const int loads = sceneLoads;
  // The half second is a margin over the panel's own delay. The stored coins are read again after
  // the reload to show that moving on pays nothing more.
  Seconds(win()->delayAfterAd + 0.5f);
  EXPECT_EQ(sceneLoads, loads + 1);  // the next level
  EXPECT_EQ(StoredCoins(), 160);
}

TEST_F(WinPanelTest, SoundsGoThroughTheSoundBoardAndItsSetting) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "sound on" : "sound off");
    db->SetSetting(keys::AllowSound, on ? 1 : 0);
    // Without this the silent pass would still find the clips of the pass before it.
    AudioSystem::Get().ClearPlayed();
    ToResults();
    fakes.ads->scripted = {ad_sequences::Watched()};
    win()->OnRewardMultiplyPress();
    Seconds(0.5f);
    ASSERT_TRUE(win()->resultsRewardSeen);
    std::vector<std::string> clips;
    for (const PlayRecord& p : AudioSystem::Get().played()) clips.push_back(p.clip);
    if (on) {
      EXPECT_NE(std::find(clips.begin(), clips.end(), "button_select"), clips.end());
    } else {
      // The message is evaluated only on failure, when the list has a first element.
      EXPECT_TRUE(clips.empty()) << clips.front();
    }
  }
}

TEST_F(WinPanelTest, BonusLevelChestOrNextLevel) {
  struct Case {
    const char* type;
    bool chests;
    const char* interstitial;
    bool chestPanel;
  };
  const Case cases[] = {{"bonus", true, "0", true},
                        {"bonus", false, "0", false},
                        {"bonus", true, "1", false},
                        {"", true, "0", false}};
  for (const Case& c : cases) {
    Remote(keys::InterstitialsLevelEnd1, c.interstitial);
    LoadGame();
    // Set after LoadGame, because each load builds a new screen and a new manager.
    screen->chests = c.chests;
    gm->isBonusLevel = std::string(c.type) == "bonus";
    if (std::string(c.interstitial) == "1" && c.chests && gm->isBonusLevel) {
      // The chest came before the results: the flow opened it and will finish the level.
      gm->StartGame();
      ASSERT_TRUE(engine->StepUntil([this] { return gm->currentPhase->isLevelReady; }, 600));
      gm->EndGame(true);
      EXPECT_EQ(screen->Count("OpenChestPanel"), 1);
      gm->EndGameSequence(true);
    } else {
      PlayToWin();
    }
    ASSERT_TRUE(UntilResults()) << c.type << c.chests << c.interstitial;
    // In the case with the interstitial the chest has already been opened once, so only the
    // difference tells what the claim did.
    const int before = screen->Count("OpenChestPanel");
    const int loads = sceneLoads;
    win()->ClaimReward();
    EXPECT_EQ(screen->Count("OpenChestPanel") - before, c.chestPanel ? 1 : 0)
        << c.type << " chests " << c.chests << " inter " << c.interstitial;
    EXPECT_EQ(win()->chestPanelOpened, c.chestPanel);
    Seconds(0.5f);
    EXPECT_EQ(sceneLoads, loads + (c.chestPanel ? 0 : 1));
  }
}

TEST_F(WinPanelTest, ProgressAndDistanceBarsGuardZero) {
  LoadGame();
  GameObject& o = CreateGameObject("Bars");
  auto& progress = o.AddComponent<LevelProgressBar>();
  auto& distance = o.AddComponent<LevelDistanceBar>();
  LogCapture log;
  progress.SetupModeA(0, {1, 2, 3});
  progress.UpdateLevelBarModeA();
  EXPECT_TRUE(std::isfinite(progress.targetFill));
  progress.SetupModeB(0);
  progress.UpdateLevelBarModeB(5);
  EXPECT_EQ(progress.targetFill, 0.0f);
  // The distance counts in whole units: 0.2 becomes 0 and leaves the bar empty, while the 10.4
  // used further down becomes 10, so 5 gives 0.5.
  distance.Setup({1, 0, 0}, {1.2f, 0, 0});
  distance.UpdateLevelBar(3);
  EXPECT_EQ(distance.targetFill, 0.0f);
  EXPECT_GE(log.Count("cannot fill the bar"), 2u);

  progress.SetupModeA(10, {2, 5, 8});
  for (int i = 0; i < 5; ++i) progress.UpdateLevelBarModeA();
  EXPECT_FLOAT_EQ(progress.targetFill, 0.5f);
  EXPECT_EQ(progress.nextStar, 1);  // 3 thrown > 2; 5 is not > 5
  progress.SetupModeB(40);
  progress.UpdateLevelBarModeB(10);
  EXPECT_FLOAT_EQ(progress.targetFill, 0.25f);
  distance.Setup({0, 0, 0}, {10.4f, 0, 0});
  distance.UpdateLevelBar(5);
  EXPECT_FLOAT_EQ(distance.targetFill, 0.5f);
}

TEST_F(WinPanelTest, CountdownEndsSavedOrLate) {
  LoadGame();
  gm->StartGame();
  ASSERT_TRUE(engine->StepUntil([this] { return gm->currentPhase->isLevelReady; }, 600));
  GameObject& o = CreateGameObject("Countdown");
  GameObject& fx = CreateGameObject("Sparks", &o.transform());
  auto& ps = fx.AddComponent<ParticleSystem>();
  ps.looping = true;
  ps.Play();
  auto& c = o.AddComponent<CountdownEndGame>();
  c.countdownTime = 1;
  c.particlesToStop.push_back(&ps);
  int ended = 0;
  c.OnCountdownEnd.AddListener([&ended] { ++ended; });

  c.StartCountdown();
  Seconds(2);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(ps.isPlaying());

  // The first countdown stopped the particles, so they are started again to show that a saved
  // ending leaves them playing.
  ps.Play();
  c.StartCountdown();
  c.SaveEndGame();
  Seconds(2);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(ps.isPlaying());

  // Cleared so that the third countdown is held back by the finished level alone, not by the
  // earlier save. The counter runs through all three parts and stays at 1.
  c.endGameSaved = false;
  c.StartCountdown();
  gm->EndGame(true);  // decided before the countdown ends
  Seconds(2);
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace sr::testing

// The main screen flow on the real game scene: start, pause, lose panel, retry, skip.
#include "data/settings_keys.h"
#include "game_fixture.h"
#include "platform/sdk_fakes/sdk_fakes.h"

namespace sr::testing {
namespace {

// Runs on the real scene with thirteen identical levels, so index 12, the highest that a test
// sets, still has a row.
class ScreensTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    std::vector<std::pair<std::string, std::string>> rows(13, {"S1", ""});
    Levels(rows);
  }
  // Counts by the complete event text, so a wrong level, padding or phase number in the name shows
  // up as a count of 0.
  size_t Events(const std::string& name) { return fakes.analytics->Count(name); }
  void Lose() {
    gm->EndGame(false);
    Frame();
  }
  // A path that finds no object gives false, the same as an object that is hidden by itself or by
  // a parent.
  bool Shown(const std::string& path) {
    GameObject* o = FindGameObject(path);
    return o && o->activeInHierarchy();
  }
};

TEST_F(ScreensTest, UniqueStartIsSentOnceAcrossRetries) {
  LoadGame();
  uim->OnStartGamePress();
  EXPECT_EQ(Events("UniqueStart_Level_000_r0"), 1u);
  EXPECT_EQ(fakes.publisher->recorder.Count("TrackEvent"), 1u);
  Lose();
  uim->OnRetryGamePress();
  Frames(2);
  // Retry loads the scene again and the old manager goes with it, so the pointer is fetched anew
  // before the second start.
  uim = UIManager::get();
  uim->OnStartGamePress();
  EXPECT_EQ(Events("UniqueStart_Level_000_r0"), 1u);
  EXPECT_EQ(Get(*prefs, keys::LastLevel), 0);
}

TEST_F(ScreensTest, RetryAndRestartEventTexts) {
  // The counters differ on purpose so that the event texts show which one goes where: 7 appears
  // after "Level_" and 12 after "r".
  Counters(12, 7, 12);
  LoadGame();
  uim->OnStartGamePress();
  // Set by hand so the event text must read "Phase_2" without two phases being played. The reload
  // brings a new GameManager, so the value is set again before the loss.
  gm->currentPhaseIndex = 2;
  uim->OnRestartGamePress();
  EXPECT_EQ(Events("PhaseRestart:Level_7_r12_Phase_2"), 1u);
  EXPECT_EQ(Get(*prefs, keys::CurrentKeys), 0);
  Frames(2);
  gm = GameManager::get();
  uim = UIManager::get();
  uim->OnStartGamePress();
  gm->currentPhaseIndex = 2;
  Lose();
  uim->OnRetryGamePress();
  // The retry event pads the level to three digits, "007", while the phase restart event above
  // writes a plain "7".
  EXPECT_EQ(Events("LevelRetry:Level_007_r12_Phase_2"), 1u);
  EXPECT_TRUE(GameManager::retryingLevel.get());
  // Losing froze the time scale at 0; retry has to put the normal speed back, or the reloaded game
  // would stand still.
  EXPECT_FLOAT_EQ(Time::TimeScale(), gm->normalTimeScale);
}

TEST_F(ScreensTest, FreeSkipIsOfferedFromTheThirdFailureInARow) {
  for (int attempt = 1; attempt <= 3; ++attempt) {
    LoadGame();
    uim->OnStartGamePress();
    Lose();
    EXPECT_TRUE(Shown("UI_Main/LosePanel"));
    // The failure count is static and outlives the scene loads. It reads 1, 2 and 3 over the three
    // attempts, and the skip is offered at 3.
    EXPECT_EQ(UIManager::timesFail.get(), attempt);
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "the game freezes behind the panel";
    auto* button = FindGameObject("UI_Main/LosePanel/Card/SkipButton")->GetComponent<sr::Button>();
    EXPECT_EQ(uim->SkipOffered(), attempt == 3) << attempt;
    EXPECT_EQ(button->interactable, attempt == 3) << attempt;
    if (attempt < 3) {
      // Called directly, past the greyed button, so SkipLevel has to make the check itself as
      // well.
      uim->SkipLevel();  // refused while greyed
      EXPECT_EQ(Events("LevelSkip:Level_000_r0_Phase_0"), 0u);
      uim->OnRetryGamePress();
      Frames(2);
    }
  }
  // A double tap skips one level, once.
  uim->SkipLevel();
  uim->SkipLevel();
  EXPECT_EQ(Events("LevelSkip:Level_000_r0_Phase_0"), 1u);
  // A used skip clears the row of failures, so the next free one has to be reached from 0 again.
  EXPECT_EQ(UIManager::timesFail.get(), 0);
  EXPECT_EQ(Get(*prefs, keys::CurrentFakeLevel), 1);
  Frames(2);
  // The stored level moved to 1 at the skip; the scene loaded afterwards must start from that
  // value.
  EXPECT_EQ(GameManager::get()->currentFakeLevelIndex, 1);
}

TEST_F(ScreensTest, PremiumSkipWaitsForTheRewardAndAnEarlyCloseChangesNothing) {
  db->SetRemoteSetting(keys::PremiumSkipLevel, "YES");
  fakes.ads->SetAvailable(false);
  LoadGame();
  GameObject& adsObject = CreateGameObject("Ads");
  VardoAdsManager& ads = adsObject.AddComponent<VardoAdsManager>();
  // Instant rewards are switched off so that the reward depends on how the fake video ends, which
  // is the point of this test.
  ads.devInstantRewards = false;
  // The retry below reloads the scene. Without this the ads manager would be lost, and the skip
  // button would be hidden as in the next test.
  KeepAcrossLoads(adsObject);
  uim->OnStartGamePress();
  Lose();
  EXPECT_FALSE(uim->SkipOffered()) << "no video loaded";
  uim->OnRetryGamePress();
  Frames(2);
  uim = UIManager::get();
  fakes.ads->SetAvailable(true);
  // Gives the running objects two frames to notice that a video has become available before play
  // starts.
  Frames(2);
  uim->OnStartGamePress();
  Lose();
  ASSERT_TRUE(uim->SkipOffered()) << "premium: from the first failure with a video";
  // The loss without a video was counted too, which makes two. That is still below the three a
  // free skip needs, so the offer comes from the premium setting.
  EXPECT_EQ(UIManager::timesFail.get(), 2);
  EXPECT_TRUE(Shown("UI_Main/LosePanel/Card/SkipButton/VideoBadge"));

  // One scripted ending is queued and the first video uses it. The second video further down has
  // no script and pays its reward.
  fakes.ads->scripted = {ad_sequences::ClosedEarly()};
  uim->SkipLevel();
  uim->SkipLevel();
  // The second press comes while the first video is still showing and must not open another.
  EXPECT_EQ(fakes.ads->recorder.Count("ShowRewardedVideo"), 1u);
  // Nothing is applied before the video has paid, and a closed video pays nothing.
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_EQ(UIManager::timesFail.get(), 2);
  // The closing answer arrives over the following frames. The checks before and after this wait
  // must agree: time frozen, two failures, no skip event.
  Frames(60);
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_EQ(UIManager::timesFail.get(), 2);
  EXPECT_EQ(Events("LevelSkip:Level_000_r0_Phase_0"), 0u);
  EXPECT_TRUE(Shown("UI_Main/LosePanel"));
  EXPECT_EQ(Get(*prefs, keys::CurrentFakeLevel), 0);

  uim->SkipLevel();  // the panel still works; this video is watched
  EXPECT_EQ(fakes.ads->recorder.Count("ShowRewardedVideo"), 2u);
  // A Ref turns empty when its object is destroyed, so it can be polled across the load where the
  // raw uim pointer would be left dangling.
  Ref<UIManager> panel(uim);
  ASSERT_TRUE(Until([&] { return !panel; }, 120)) << "the next level is loaded";
  EXPECT_EQ(UIManager::timesFail.get(), 0);
  EXPECT_EQ(Events("LevelSkip:Level_000_r0_Phase_0"), 1u);
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.7f);
  EXPECT_EQ(Get(*prefs, keys::CurrentFakeLevel), 1);
}

TEST_F(ScreensTest, PremiumSkipWithoutAnAdsManagerIsHidden) {
  db->SetRemoteSetting(keys::PremiumSkipLevel, "YES");
  LoadGame();
  uim->OnStartGamePress();
  Lose();
  // Without an ads manager the premium button is removed altogether, not greyed as the free one
  // is. Retry stays as the way on.
  EXPECT_FALSE(Shown("UI_Main/LosePanel/Card/SkipButton"));
  EXPECT_TRUE(Shown("UI_Main/LosePanel/Card/RetryButton"));
}

TEST_F(ScreensTest, TurboHintGuards) {
  LoadGame();
  uim->OnStartGamePress();
  GameObject* hint = uim->turboWebHold.Get();
  ASSERT_NE(hint, nullptr);
  // A second show before the hint was hidden does nothing.
  uim->ShowTurboWebHold();
  // Set as soon as the fade-in begins, whereas turboWebHoldActivated is found true after the fade.
  // The second show falls between the two and is dropped.
  EXPECT_TRUE(uim->fadeInAnimationActivate);
  uim->ShowTurboWebHold();
  Seconds(0.7f);
  EXPECT_TRUE(uim->turboWebHoldActivated);
  EXPECT_NEAR(hint->transform().localScale().x, 1, 1e-3);
  // A show within 0.4 s of the hiding does nothing.
  uim->HideTurboWebHold();
  EXPECT_FALSE(uim->turboWebHoldActivated);
  uim->ShowTurboWebHold();
  // This flag still comes from the first show and is cleared once the hiding has finished. Had the
  // refused show been accepted, the hint would end at scale 1 and not at 0.
  EXPECT_TRUE(uim->fadeInAnimationActivate);
  Seconds(0.7f);
  EXPECT_FALSE(uim->fadeInAnimationActivate);
  EXPECT_FALSE(uim->turboWebHoldActivated);
  EXPECT_NEAR(hint->transform().localScale().x, 0, 1e-3);
  // A hide within 0.4 s of the showing waits for the fade-in instead of being lost.
  uim->ShowTurboWebHold();
  Frames(3);
  uim->HideTurboWebHold();
  // Three frames are about 0.05 s, well inside the 0.4 s, so the hide is only remembered here. It
  // runs after the fade-in, and the 1.5 s wait covers both movements.
  EXPECT_TRUE(uim->turboHidePending());
  Seconds(1.5f);
  EXPECT_FALSE(uim->turboWebHoldActivated);
  EXPECT_FALSE(uim->fadeInAnimationActivate);
  EXPECT_NEAR(hint->transform().localScale().x, 0, 1e-3);
}

TEST_F(ScreensTest, PauseButtonsActOncePerShowing) {
  LoadGame();
  uim->OnStartGamePress();
  uim->OnPauseButtonPress();
  EXPECT_TRUE(Shown("UI_Main/PausePanel"));
  uim->OnRestartGamePress();
  uim->OnRestartGamePress();
  // Both presses come in the same frame, before the reload can take the panel away, so the refusal
  // of the second has to come from the manager.
  EXPECT_EQ(Events("PhaseRestart:Level_0_r0_Phase_0"), 1u);
}

TEST_F(ScreensTest, FloatingScoreAndPhaseMessageEndTheirOwnLives) {
  LoadGame();
  uim->OnStartGamePress();
  GameObject* container = FindGameObject("UI_Main/HUD/FloatingContainer");
  const int before = container->transform().childCount();
  uim->MakeFloatTingScore({0, 1, 0}, 25, false);
  uim->CompletePhaseMessage();
  // New entries go to the end of the container: the score sits at index before and the message at
  // before + 1. The lookups below depend on this order.
  ASSERT_EQ(container->transform().childCount(), before + 2);
  Text* score = container->transform().GetChild(before)->gameObject().GetComponent<Text>();
  EXPECT_EQ(score->text, "+ 25");
  Text* message = container->transform().GetChild(before + 1)->gameObject().GetComponent<Text>();
  EXPECT_EQ(message->text, "PHASE\nCOMPLETED");
  EXPECT_EQ(CountPlayed("phase_complete"), 1);
  Seconds(2.5f);
  // Neither text is removed by the test. Both must destroy themselves within 2.5 s, which brings
  // the container back to its old size.
  EXPECT_EQ(container->transform().childCount(), before);
}

TEST_F(ScreensTest, PhaseCompletedOnlyWhereSomethingHappened) {
  struct Case {
    bool catchInConnector;
    int messages;  // the first phase's, then the connector's when someone was caught there
  };
  for (const Case c : {Case{false, 1}, Case{true, 2}}) {
    SCOPED_TRACE(c.catchInConnector ? "a catch in the connector" : "an empty connector");
    // One level of three parts played in order, with the connector in the middle. The last part
    // gives the connector something to lead into.
    Levels({{"S1,c7,S2", ""}});
    LoadGame();
    uim->OnStartGamePress();
    ASSERT_TRUE(Until([&] { return gm->currentPhase && gm->currentPhase->isLevelReady; }));
    // The recorded sounds are emptied so that each case counts only its own messages and not those
    // of the case before.
    AudioSystem::Get().ClearPlayed();
    // Catching everyone ends the first phase and gives the one message that both cases share.
    SecureAll();
    ASSERT_TRUE(
        Until([&] { return gm->currentPhase->isConnectionLevel && gm->currentPhase->isLevelReady; },
              3000));
    if (c.catchInConnector) SecureAll();
    // The connector ends by itself once the camera has passed it.
    ASSERT_TRUE(Until([&] { return !gm->currentPhase->isConnectionLevel; }, 3000));
    Frames(2);
    // Messages are counted by their sound, because the texts remove themselves after a while and
    // could be gone by now.
    EXPECT_EQ(CountPlayed("phase_complete"), c.messages);
  }
}

TEST_F(ScreensTest, SpecialLevelBannerOnlyForTypedLevels) {
  Levels({{"S1", "boss"}, {"S1", ""}});
  LoadGame();
  uim->OnStartGamePress();
  Text* banner = uim->specialLevelText.Get();
  EXPECT_TRUE(banner->gameObject().activeSelf());
  // The banner text is made from the level's type: "boss" becomes "BOSS LEVEL".
  EXPECT_EQ(banner->text, "BOSS LEVEL");
  // Moves on to the second row, which has no type. The manager is fetched again after the load
  // because the first one belonged to the old scene.
  Counters(1, 1, 1);
  LoadGame();
  UIManager::get()->OnStartGamePress();
  EXPECT_FALSE(UIManager::get()->specialLevelText->gameObject().activeSelf());
}

TEST_F(ScreensTest, IdleHintFollowsThePhaseFlags) {
  LoadGame();
  uim->OnStartGamePress();
  GameObject* hint = uim->afkMessageText.Get();
  ASSERT_NE(hint, nullptr);
  // The third case sets both flags: a phase whose tutorial text stays on screen gets no idle hint,
  // even though it asks for one.
  struct Case {
    bool show, stays, shown;
  };
  for (Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
    gm->currentPhase->showAfkMessage = c.show;
    gm->currentPhase->tutorialTextDontDisappear = c.stays;
    uim->ShowAfkMessage();
    Seconds(0.3f);
    // Being active is not enough; the scale must be above 0.99, so the hint has to be fully grown
    // after 0.3 s.
    EXPECT_EQ(hint->activeSelf() && hint->transform().localScale().x > 0.99f, c.shown)
        << c.show << c.stays;
    // Also called in the two cases where nothing was shown, and the hint must be inactive
    // afterwards there as well.
    uim->HideAfkMessage();
    Seconds(0.3f);
    EXPECT_FALSE(hint->activeSelf());
  }
}

TEST_F(ScreensTest, TurboFeedbackShowsItsTextForAMomentWithParticlesInTheWorld) {
  LoadGame();
  uim->OnStartGamePress();
  uim->ShowTurboWebFeedback();
  GameObject* text = uim->turboWebText.Get();
  EXPECT_TRUE(text->activeSelf());
  std::vector<ParticleSystem*> particles;
  FindObjectsOfType(particles);
  bool inFront = false;
  const Vec3 cam = Camera::main()->transform().position();
  // At least one particle system must lie more than one unit beyond the camera along z, otherwise
  // the effect would not be in front of the player.
  for (ParticleSystem* p : particles) inFront |= p->transform().position().z > cam.z + 1;
  EXPECT_TRUE(inFront);
  // The text lives for 1.25 s of game time. At the play speed of 0.7 that is about 1.79 s of
  // running, and the extra 0.2 s is a margin.
  Seconds(1.25f / 0.7f + 0.2f);
  EXPECT_FALSE(text->activeSelf());
}

TEST_F(ScreensTest, ButtonStatesGreyOutAndRestoreTheColours) {
  LoadGame();
  GameObject& parent = CreateGameObject("Reward");
  parent.AddComponent<RectTransform>();
  GameObject& b = CreateGameObject("Button", &parent.transform());
  b.AddComponent<RectTransform>();
  Image& bImg = b.AddComponent<Image>();
  bImg.color = {0.2f, 0.7f, 0.3f, 1};
  sr::Button& button = b.AddComponent<sr::Button>();
  Shadow& shadow = b.AddComponent<Shadow>();
  GameObject& icon = CreateGameObject("Icon", &b.transform());
  Image& iconImg = icon.AddComponent<Image>();
  iconImg.color = {1, 1, 0, 1};
  GameObject& label = CreateGameObject("Label", &b.transform());
  Text& text = label.AddComponent<Text>();
  text.color = {1, 1, 1, 1};
  GameObject& bg = CreateGameObject("Bg", &parent.transform());
  Image& bgImg = bg.AddComponent<Image>();
  bgImg.color = {0.5f, 0.5f, 0.9f, 1};

  ButtonStateSetter& states = *uim->buttonStates;
  states.SetButtonState(parent.transform(), false);
  EXPECT_FALSE(button.interactable);
  EXPECT_FALSE(shadow.enabled());
  EXPECT_EQ(bImg.color.r, states.disabledButtonColor.r);
  EXPECT_EQ(text.color.g, states.disabledTextColor.g);
  // A direct child takes the background colour squared, a deeper one bg x text.
  EXPECT_FLOAT_EQ(bgImg.color.r, states.disabledBgColor.r * states.disabledBgColor.r);
  // The icon hangs under the button and the background directly under the parent, so the two take
  // different products of the disabled colours.
  EXPECT_FLOAT_EQ(iconImg.color.r, states.disabledBgColor.r * states.disabledTextColor.r);
  // Disabling twice must not take the grey colours for the original ones. If it did, the green of
  // 0.7 checked below would not come back.
  states.SetButtonState(parent.transform(), false);  // the first colours stay remembered
  states.SetButtonState(parent.transform(), true);
  EXPECT_TRUE(button.interactable);
  EXPECT_TRUE(shadow.enabled());
  EXPECT_FLOAT_EQ(bImg.color.g, 0.7f);
  EXPECT_FLOAT_EQ(iconImg.color.b, 0.0f);
  EXPECT_FLOAT_EQ(bgImg.color.b, 0.9f);
  EXPECT_FLOAT_EQ(text.color.r, 1.0f);
  EXPECT_TRUE(parent.activeSelf());
  // With this flag, disabling hides the whole parent object; the colours no longer matter.
  states.shoudRewardButtonsDisappear = true;
  states.SetButtonState(parent.transform(), false);
  EXPECT_FALSE(parent.activeSelf());
}

TEST_F(ScreensTest, MapClosesOnlyHalfASecondAfterOpening) {
  LoadGame();
  GameObject& map = CreateGameObject("Map");
  map.SetActive(false);
  uim->mapScreen = &map;
  // OpenMap copies this loop number into the static lastMapLoop, which outlives the scene.
  gm->mapLevelLoop = 1;
  uim->OpenMap();
  EXPECT_TRUE(map.activeSelf());
  EXPECT_EQ(Get(*prefs, keys::MapChecked), "Yes");
  EXPECT_EQ(UIManager::lastMapLoop.get(), 1);
  uim->CloseMap();
  EXPECT_TRUE(map.activeSelf()) << "too soon";
  // 36 frames are 0.6 s at 60 frames a second, just past the half second during which CloseMap is
  // ignored.
  Frames(36);
  uim->CloseMap();
  EXPECT_FALSE(map.activeSelf());
  EXPECT_EQ(Get(*prefs, keys::MapChecked), "No");
}

TEST_F(ScreensTest, CrossPromotionKeyOnceTheRemoteValuesAreIn) {
  db->SetRemoteSetting(keys::CrosspromoEnabled, "1");
  LoadGame();
  // The setting alone is not enough: until the remote values are marked as retrieved, no key is
  // written.
  EXPECT_EQ(fakes.crashes->CustomKeys().count("CrossPromoState"), 0u);
  VardoAdsManager::remoteValuesRetrieved = true;
  // The flag is read while a scene starts, so the scene is loaded again after it has been set.
  engine->LoadScene(1);
  Frames(2);
  EXPECT_EQ(fakes.crashes->CustomKeys().at("CrossPromoState"), "DisplayingCrossPromo");
}

// From the landing screen with taps only: start, pause, resume, lose, retry.
TEST_F(ScreensTest, ScenarioStartPauseResumeLoseRetry) {
  Counters(4, 4, 4);
  LoadGame();
  EXPECT_TRUE(Shown("UI_Main/Landing"));
  EXPECT_FALSE(gm->areWePlaying);
  EXPECT_TRUE(Shown("UI_Main/HUD/LevelPill/LevelText"));
  // Indexes start at 0 and the label at 1, so index 4 reads "Level 5".
  EXPECT_EQ(uim->levelText->text, "Level 5");

  TapOn("UI_Main/Landing/PlayButton");
  EXPECT_TRUE(gm->areWePlaying);
  EXPECT_FALSE(Shown("UI_Main/Landing"));
  EXPECT_TRUE(Shown("UI_Main/HUD/PauseButton"));
  EXPECT_GE(CountPlayed("button_select"), 1);

  TapOn("UI_Main/HUD/PauseButton");
  EXPECT_EQ(Time::TimeScale(), 0.0f);
  EXPECT_TRUE(gm->isPaused);
  EXPECT_TRUE(Shown("UI_Main/PausePanel"));
  EXPECT_TRUE(Shown("UI_Main/HUD/PauseButton/PlayIcon"));
  TapOn("UI_Main/PausePanel/Card/ResumeButton");
  EXPECT_FLOAT_EQ(Time::TimeScale(), 0.7f);
  EXPECT_FALSE(gm->isPaused);
  EXPECT_FALSE(Shown("UI_Main/PausePanel"));

  gm->EndGame(false);
  // The time scale is 0 during these 20 frames, so the fade has to run on unscaled time to reach
  // its 0.65.
  Frames(20);
  EXPECT_TRUE(Shown("UI_Main/LosePanel"));
  EXPECT_FALSE(Shown("UI_Main/HUD/PauseButton"));
  EXPECT_NEAR(uim->resultsFade->color.a, 0.65f, 1e-3) << "fades in while the game is frozen";
  // Holds the old manager weakly, so that it turns empty when the retry really replaces the scene.
  Ref<GameManager> before(gm);
  TapOn("UI_Main/LosePanel/Card/RetryButton");
  Frames(2);
  GameManager* again = GameManager::get();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(before) << "the scene was loaded again";
  EXPECT_EQ(again->currentLevelIndex, 4);
  // Losing and retrying must not move the player on: both indexes are still the 4 set at the
  // start.
  EXPECT_EQ(again->currentFakeLevelIndex, 4);
  EXPECT_TRUE(Shown("UI_Main/Landing"));
  EXPECT_FALSE(Shown("UI_Main/LosePanel"));
}

}  // namespace
}  // namespace sr::testing

// The spotlight tutorial, the settings panel, the rating prompt with its feedback mail and
// the countdown display, on the real game scene and the shipped screens.
#include "data/check_device.h"
#include "data/settings_keys.h"
#include "game_fixture.h"
#include "objects/objects.h"
#include "platform/physics/physics.h"

namespace sr::testing {
namespace {

// A person's routine as far as the tutorial needs it.
class FreezableRoutine : public Component, public HookPersonRoutine {
 public:
  // Counts only the calls that freeze, so a release leaves the number alone. The criminal lesson
  // compares it before and after to tell one follow-up from two.
  void FreezeForTutorial(bool freeze) override {
    doingTutorial = freeze;
    if (freeze) ++freezes;
  }
  int freezes = 0;  // calls that froze it
};

// Real game scene with twenty identical levels, so level counts in these tests change counters and
// prompts but not the content that is loaded. The helpers create screens and bodies; calling Init
// or EnteredBy is left to each test.
class ExtraScreensTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    engine->registry().Register<FreezableRoutine>("FreezableRoutine");
    Levels(std::vector<std::pair<std::string, std::string>>(20, {"S1", ""}));
  }
  // A screen copied into the scene and kept across loads, so it hears the next level load.
  template <class T>
  T* Kept(const std::string& screen) {
    // A missing screen is reported but does not stop the test, because EXPECT only records the
    // failure. Callers therefore assert on the returned pointer before they use it.
    GameObject* o = LoadScreen(screen);
    EXPECT_NE(o, nullptr) << screen;
    if (!o) return nullptr;
    KeepAcrossLoads(*o);
    return o->GetComponent<T>();
  }
  // Looks at the whole parent chain, so a panel that is active itself but sits under a hidden
  // window counts as hidden. A null object also counts as not shown.
  bool Shown(GameObject* o) { return o && o->activeInHierarchy(); }
  // A running total for the whole test. Tests with several rounds take the value beforehand and
  // compare the difference.
  size_t RateUsAsked() { return fakes.publisher->recorder.Count("RequestRateUs"); }
  // A fresh prompt, as a scene load makes one.
  RateGame& NewPrompt(float oldUserDelay = 3) {
    // Earlier prompts are left in place and a new component is added each time, so its own fields
    // start fresh. Init is left to the caller.
    RateGame& r = CreateGameObject("Rate").AddComponent<RateGame>();
    r.oldUserFirstAppearance = oldUserDelay;
    return r;
  }
  // The rigid body and the routine are optional because the trigger treats them separately: the
  // first is made kinematic, the second is told to freeze.
  GameObject& Body(const std::string& name, bool withRigidbody, bool person) {
    GameObject& o = CreateGameObject(name);
    o.transform().SetPosition({0, 4, 0});
    if (withRigidbody) o.AddComponent<Rigidbody>();
    if (person) o.AddComponent<FreezableRoutine>();
    return o;
  }
};

// ---------------------------------------------------------------- rating prompt

TEST_F(ExtraScreensTest, ThePromptIsAskedForAtLevelEightOnlyAndOnce) {
  // Every level count from 1 to 12, each a new scene's prompt: asked at 8 only.
  for (int level = 1; level <= 12; ++level) {
    // The recorder keeps its total, so the expected value is 0 for levels 1 to 7 and stays 1 from
    // 8 to 12. Fields of an earlier prompt cannot hold back levels 9 to 12, since each round has a
    // new component.
    NewPrompt().Init(level);
    EXPECT_EQ(RateUsAsked(), level < 8 ? 0u : 1u) << level;
  }
  EXPECT_EQ(Get(*prefs, keys::IsAppRated), 1);
  // Levels 9 to 12 ran after the request, so a value of 8 also shows that they did not overwrite
  // the stored level.
  EXPECT_EQ(Get(*prefs, keys::LastLevelRated), 8);
  EXPECT_EQ(Get(*prefs, keys::RatingAppeared), 1);
  NewPrompt().Init(8);  // a replay of level 8 after a reinstall-free retry: still once
  EXPECT_EQ(RateUsAsked(), 1u);
}

TEST_F(ExtraScreensTest, APlayerPastTheLevelIsAskedAfterTheDelayAcrossSceneLoads) {
  // The delay is counted in levels from the one where the player was first noticed: 12 + 0 asks at
  // 12, and 12 + 3 asks at 15.
  struct Case {
    float delay;
    int askedAt;
  };
  for (const Case& c : {Case{0, 12}, Case{3, 15}}) {
    // Stored values are wiped so the second case starts without a history. The recorder is not
    // wiped, which is why the count before the case is subtracted below.
    prefs->DeleteAll();
    const size_t before = RateUsAsked();
    // The player comes back at 12 without ever having seen the prompt; every level load
    // is a new scene with a new prompt.
    for (int level = 12; level <= 18; ++level) {
      NewPrompt(c.delay).Init(level);
      EXPECT_EQ(RateUsAsked() - before, level < c.askedAt ? 0u : 1u)
          << "delay " << c.delay << " level " << level;
    }
    // This value has to stay at 12 through level 18. If each load wrote the current level here,
    // the target of 12 + 3 would move along with the player and would not be reached.
    EXPECT_EQ(Get(*prefs, keys::RatingOldUserLevel), 12) << "noticed once, at 12";
  }
}

TEST_F(ExtraScreensTest, TheShippedPromptOpensItsStarPanelOverTheLandingScreen) {
  RateGame* rate = Kept<RateGame>("UI_Rate");
  ASSERT_NE(rate, nullptr);
  ASSERT_TRUE(rate->useStarPanel);
  // There may be no UIManager before the first load, hence the empty reference. The field is set
  // again after LoadGame, because the landing panel to hide belongs to the scene just loaded.
  rate->hideWhileOpen = uim ? uim->landingPanel : Ref<GameObject>();
  Counters(7, 7, 7);  // the eighth level
  // Nothing calls Init in this test. The kept prompt opens in answer to the level load, so it has
  // to exist before this line.
  LoadGame();
  uim = UIManager::get();
  rate->hideWhileOpen = uim->landingPanel;
  Frames(2);
  EXPECT_TRUE(Shown(rate->mainPanel.Get()));
  EXPECT_FALSE(Shown(uim->landingPanel.Get())) << "the prompt is modal";
  EXPECT_EQ(RateUsAsked(), 0u) << "the star panel stands in for the SDK's prompt";
  // Accept stays greyed until a star is chosen; the next test shows RateApplication enabling it.
  EXPECT_FALSE(rate->acceptButton->GetComponent<Button>()->interactable);
  TapOn("UI_Rate/Window/MainPanel/CloseButton");  // later
  // Closing takes a moment. Only afterwards is the window gone and the landing panel, hidden while
  // the prompt was open, back in view.
  Seconds(0.5f);
  EXPECT_FALSE(Shown(rate->window.Get()));
  EXPECT_TRUE(Shown(uim->landingPanel.Get()));
  EXPECT_EQ(Get(*prefs, keys::RemindRating), rate->laterReaparition);
}

TEST_F(ExtraScreensTest, ThreeStarsCountALowRatingFiveOpenTheStore) {
  RateGame* rate = Kept<RateGame>("UI_Rate");
  ASSERT_NE(rate, nullptr);
  rate->globalAppId = "id-global";
  LoadGame();
  // Both counts are running totals, as neither is reset between rounds. Three stars raise
  // timesRatingTry to 1 and open no store; five stars leave it at 1 and bring the store prompts to
  // 1.
  struct Case {
    int stars;
    int timesRatingTry;
    size_t storePrompts;
  };
  for (const Case& c : {Case{3, 1, 0}, Case{5, 1, 1}}) {
    // The round before ended with this flag at 1, and a rated app is not asked again. Clearing it
    // lets Init(8) open the prompt for the next star count.
    prefs->SetInt(std::string(keys::IsAppRated.name), 0);
    rate->Init(8);
    rate->RateApplication(c.stars);
    EXPECT_TRUE(rate->acceptButton->GetComponent<Button>()->interactable);
    for (size_t i = 0; i < rate->starButton.size(); ++i) {
      // The first child of a star button is its filled picture. With three stars the pictures at
      // indexes 0, 1 and 2 are active and those from 3 on are not.
      GameObject* filled = &rate->starButton[i]->transform().children().front()->gameObject();
      EXPECT_EQ(filled->activeSelf(), static_cast<int>(i) < c.stars) << c.stars << " " << i;
    }
    rate->AcceptRating();
    EXPECT_EQ(Get(*prefs, keys::TimesRatingTry), c.timesRatingTry) << c.stars;
    EXPECT_EQ(fakes.storeRating->recorder.Count("ShowStoreRatingPrompt"), c.storePrompts);
    EXPECT_EQ(Get(*prefs, keys::IsAppRated), 1);
    // The window stays up for a short thank-you, so it is checked after a wait and not straight
    // after AcceptRating.
    Seconds(1.5f);
    EXPECT_FALSE(Shown(rate->window.Get())) << "closed with thanks";
  }
  EXPECT_EQ(fakes.storeRating->recorder.Last("ShowStoreRatingPrompt")->args.at(0), "id-global");
}

// ---------------------------------------------------------------- feedback mail

TEST_F(ExtraScreensTest, FeedbackMailKeepsTheTextInTheBodyAndShowsTheResult) {
  RateGame* rate = Kept<RateGame>("UI_Rate");
  ASSERT_NE(rate, nullptr);
  LoadGame();
  rate->Init(8);
  rate->ShowFeedBack();
  // The address holds a line break followed by text shaped like a mail header. The subject must
  // still be the fixed one, and the address must turn up in the body.
  rate->userMail->SetText("me@example.org\r\nBcc: everyone@example.org");
  rate->userMessage->SetText("Great game.\nMore levels please!");
  // Half a second in flight makes the second SendMail fall within the first one. The later wait of
  // 0.7 s is long enough for the answer to arrive.
  fakes.mailer->delay = 0.5;
  fakes.mailer->result = {false, "connection refused"};
  rate->SendMail();
  rate->SendMail();  // a second press while sending sends nothing more
  ASSERT_EQ(fakes.mailer->sent.size(), 1u);
  const auto& mail = fakes.mailer->sent[0];
  EXPECT_EQ(mail.subject, "Feedback Mail");
  EXPECT_NE(mail.body.find("User mail: me@example.org"), std::string::npos);
  EXPECT_NE(mail.body.find("Great game.\nMore levels please!"), std::string::npos);
  // Looks for an unbroken run of 58 dashes anywhere in the body; its position relative to the
  // other text is not checked.
  EXPECT_NE(mail.body.find(std::string(58, '-')), std::string::npos);
  // Sent off the main loop: the panel says so until the answer comes back.
  EXPECT_EQ(rate->mailStatus->text, "Sending...");
  Seconds(0.7f);
  EXPECT_EQ(rate->mailStatus->text, "Could not send it. Please try again later.");
  EXPECT_TRUE(Shown(rate->feedBackPanel.Get())) << "a failed mail keeps the form";
  // The flag must be cleared after a failure as well, otherwise the retry below would be dropped
  // like a second press during sending.
  EXPECT_FALSE(rate->sendingMail);

  fakes.mailer->result = {true, ""};
  rate->SendMail();
  Seconds(2.0f);
  // The failed attempt was recorded too, so the retry makes two. It goes out from the form that
  // stayed open, without any text being entered again.
  EXPECT_EQ(fakes.mailer->sent.size(), 2u);
  EXPECT_FALSE(Shown(rate->window.Get())) << "sent: thanks, then closed";

  fakes.mailer->isEnabled = false;  // no mail settings on this device
  rate->Init(8);
  // Clearing the flag between the two Init calls makes the second one meet an app that is not
  // rated yet, so the prompt can open again.
  prefs->SetInt(std::string(keys::IsAppRated.name), 0);
  rate->Init(8);
  rate->ShowFeedBack();
  rate->userMessage->SetText("hello");
  rate->SendMail();
  // Still two: without mail settings the press is answered with a status text and nothing reaches
  // the sent list.
  EXPECT_EQ(fakes.mailer->sent.size(), 2u);
  EXPECT_EQ(rate->mailStatus->text, "Feedback mail is not set up on this device.");
}

// ---------------------------------------------------------------- settings

TEST_F(ExtraScreensTest, SoundAndVibrationActAtOnceAndSurviveAReload) {
  SettingsPanel* settings = Kept<SettingsPanel>("UI_Settings");
  ASSERT_NE(settings, nullptr);
  LoadGame();
  uim = UIManager::get();
  // The settings screen was copied in separately, so the UIManager of the loaded scene has to be
  // pointed at its panel before OpenSettings can show it.
  uim->settingsScreen = settings->panel;
  uim->OpenSettings();
  ASSERT_TRUE(Shown(settings->panel.Get()));
  EXPECT_EQ(settings->soundLabel->text, "ON");
  auto volume = [](const char* mixer) {
    // Starts at 1, a value that neither switch position gives (-80 off, 0 on), so a parameter that
    // could not be read does not pass for either.
    float v = 1;
    AudioSystem::Get().Mixer(mixer).GetFloat("Volume", &v);
    return v;
  };
  TapOn("UI_Settings/Panel/Card/SoundRow/Switch");
  EXPECT_EQ(settings->soundLabel->text, "OFF");
  EXPECT_FLOAT_EQ(volume("SFX"), -80.0f);
  EXPECT_FLOAT_EQ(volume("Master"), -80.0f);
  TapOn("UI_Settings/Panel/Card/VibrationRow/Switch");
  EXPECT_EQ(settings->vibrationLabel->text, "OFF");
  EXPECT_FALSE(CheckDevice::isNewDevice(*db)) << "no pulse once vibration is off";
  // The next scene (and the next run) read the stored switches.
  AudioSystem::Get().Mixer("SFX").SetFloat("Volume", 0);
  // Both mixers are put back to 0 by hand. The -80 found after the load must then come from the
  // stored switch and not from what the mixers still held.
  AudioSystem::Get().Mixer("Master").SetFloat("Volume", 0);
  LoadGame();
  EXPECT_FLOAT_EQ(volume("SFX"), -80.0f);
  EXPECT_FLOAT_EQ(volume("Master"), -80.0f);
  // A second database object built over the stored settings plays the part of the next run; it
  // shows that the switches were saved and not just held in memory.
  auto next = MakeDb();
  EXPECT_FALSE(next->allowSound());
  EXPECT_FALSE(next->IsSettingTrue(keys::AllowVibration));
  settings->OnSoundPress();
  EXPECT_FLOAT_EQ(volume("SFX"), 0.0f);
  EXPECT_EQ(CountPlayed(sound->button02), 1) << "the click plays once sound is back";
}

TEST_F(ExtraScreensTest, PrivacyPageTrackingAndTheLandingButton) {
  // With tracking required the panel offers its data button. Once the request has been answered
  // the button goes away again.
  fakes.publisher->trackingRequired = true;
  SettingsPanel* settings = Kept<SettingsPanel>("UI_Settings");
  ASSERT_NE(settings, nullptr);
  LoadGame();
  uim = UIManager::get();
  uim->settingsScreen = settings->panel;
  // Start runs a second time because settingsScreen was linked only after the load, and the
  // landing screen's settings button depends on that link.
  uim->Start();
  EXPECT_TRUE(Shown(uim->settingsButton.Get())) << "the landing screen offers the settings";
  TapOn("UI_Main/Landing/SettingsButton");
  ASSERT_TRUE(Shown(settings->panel.Get()));
  EXPECT_TRUE(Shown(settings->dataSettingsButton.Get()));
  settings->OnDataSettings();
  Seconds(0.2f);
  EXPECT_EQ(fakes.publisher->recorder.Count("RequestTrackingAuthorization"), 1u);
  EXPECT_FALSE(Shown(settings->dataSettingsButton.Get())) << "answered: the option goes";
  settings->privacyPolicyUrl = "https://example.org/privacy";
  settings->OnPrivacyPolicyPress();
  ASSERT_EQ(fakes.urls->opened.size(), 1u);
  EXPECT_EQ(fakes.urls->opened[0], "https://example.org/privacy");
  settings->privacyPolicyUrl.clear();
  settings->OnPrivacyPolicyPress();  // no page configured: the SDK's privacy screen
  settings->OnPrivacySettings();
  // One call comes from the policy press without a page and one from OnPrivacySettings. The
  // earlier press with a page opened the address and must not add a third.
  EXPECT_EQ(fakes.publisher->recorder.Count("ShowPrivacyScreen"), 2u);
  TapOn("UI_Settings/Panel/Card/CloseButton");
  EXPECT_FALSE(Shown(settings->panel.Get()));
}

// ---------------------------------------------------------------- countdown

TEST_F(ExtraScreensTest, CountdownCountsWholeSecondsInOneLoop) {
  LoadGame();
  GameObject& canvas = CreateGameObject("Countdown");
  GameObject& number = CreateGameObject("Number", &canvas.transform());
  Text& text = number.AddComponent<Text>();
  GameObject& host = CreateGameObject("Host");
  // The host is inactive while the two references are filled in, so the controller starts up with
  // both present. It hides the canvas as soon as the host is switched on.
  host.SetActive(false);
  CountdownController& c = host.AddComponent<CountdownController>();
  c.countdownCanvas = &canvas;
  c.countdownNumber = &text;
  host.SetActive(true);
  EXPECT_FALSE(canvas.activeSelf());
  std::vector<std::string> seen;
  int events = 0, ends = 0;
  // The event names the number shown when it is raised.
  c.OnEventSecondReached.AddListener([&] {
    // Listeners run inside Frame, whereas the loop below notes a changed text only on its next
    // pass. That is why "event at 1" stands before "1" in the expected lists although the number
    // is already on screen.
    ++events;
    seen.push_back("event at " + text.text);
  });
  c.OnCountdownEnd.AddListener([&] { ++ends; });
  auto run = [&](float t) {
    seen.clear();
    events = ends = 0;
    c.StartCountdown(t);
    std::string last;
    // 480 frames are eight seconds at 60 frames a second, longer than the longest count of five. A
    // late second end or event would still be caught.
    for (int f = 0; f < 60 * 8; ++f) {
      if (text.text != last) seen.push_back(last = text.text);
      Frame();
    }
    // Picks up a change made by the last Frame, which the check at the top of the loop no longer
    // sees.
    if (text.text != last) seen.push_back(text.text);
  };
  run(5);
  EXPECT_EQ(seen, (std::vector<std::string>{"5", "4", "3", "2", "event at 1", "1", "0"}));
  EXPECT_EQ(ends, 1);
  // Started again while it runs: one loop, not two.
  c.StartCountdown(5);
  // The count of five is broken off halfway by run(3). If its loop lived on, it would raise
  // another end or event within the eight seconds, and the totals of one would not hold.
  Seconds(2.5f);
  run(3);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(events, 1);
  run(2.5f);  // whole seconds, never below zero
  // 2.5 is rounded up to a start of 3, and the display stops at 0.
  EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "event at 1", "1", "0"}));
  // Hidden: paused for good, no end.
  c.StartCountdown(2);
  c.HideCountdown();
  // The last run left this at 1, so it is reset here. Four seconds are twice the hidden count of
  // two, enough for a loop still running to reach its end.
  ends = 0;
  Seconds(4);
  EXPECT_EQ(ends, 0);
  EXPECT_FALSE(canvas.activeSelf());
}

// ---------------------------------------------------------------- tutorial

TEST_F(ExtraScreensTest, TutorialTriggerCases) {
  TutorialManager* tm = Kept<TutorialManager>("UI_Tutorial");
  ASSERT_NE(tm, nullptr);
  LoadGame();
  // A saved person does not start a lesson.
  GameObject& saved = Body("Saved", true, true);
  saved.AddComponent<HookingObject>().isSaved = true;
  TutorialTrigger& t1 = CreateGameObject("T1").AddComponent<TutorialTrigger>();
  // Entering is called directly, without physics, so each case decides exactly which object
  // reaches the trigger. A saved person leaves it unused, which lets the next case work with the
  // same trigger.
  t1.EnteredBy(saved);
  EXPECT_FALSE(tm->showingTutorial);
  EXPECT_FALSE(t1.triggered);
  // A body without a rigid body: no spotlight, but the event and the trigger is used.
  int started = 0;
  t1.OnTutorialStart.AddListener([&] { ++started; });
  GameObject& loose = CreateGameObject("Loose");
  t1.EnteredBy(loose);
  EXPECT_FALSE(tm->showingTutorial);
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(t1.triggered);
  GameObject& person = Body("Person", true, true);
  t1.EnteredBy(person);
  // The loose body has already used this trigger up, so even a complete person gets no lesson from
  // it.
  EXPECT_FALSE(tm->showingTutorial) << "fires once";
  // A person: frozen, spotlighted, with the finger of its kind and the text.
  TutorialTrigger& t2 = CreateGameObject("T2").AddComponent<TutorialTrigger>();
  t2.tutorialText = "TUTORIAL_FIRST";
  t2.EnteredBy(person);
  ASSERT_TRUE(tm->showingTutorial);
  EXPECT_TRUE(person.GetComponent<Rigidbody>()->isKinematic());
  EXPECT_TRUE(person.GetComponent<FreezableRoutine>()->doingTutorial);
  // rfind with position 0 tests for a beginning: the shown text must start with these words but
  // may go on after them.
  EXPECT_EQ(tm->tutoText->text.rfind("Tap to throw a web.", 0), 0u);
  EXPECT_TRUE(Shown(tm->fingers[0].Get()));
  EXPECT_FALSE(Shown(tm->fingers[1].Get()));
  // The report ends it and lets the body go; a report with no lesson changes nothing.
  tm->DesactivateTutorial();
  EXPECT_FALSE(tm->showingTutorial);
  EXPECT_FALSE(person.GetComponent<Rigidbody>()->isKinematic());
  EXPECT_FALSE(person.GetComponent<FreezableRoutine>()->doingTutorial)
      << "ended by another object's report: the person's routine goes on too";
  // The manager must let go of the body when a lesson ends. Otherwise the extra report below would
  // switch off a kinematic state that was set by someone else.
  EXPECT_FALSE(tm->stoppedRb);
  person.GetComponent<Rigidbody>()->SetKinematic(true);
  tm->DesactivateTutorial();
  EXPECT_TRUE(person.GetComponent<Rigidbody>()->isKinematic()) << "not a body of a lesson";
}

TEST_F(ExtraScreensTest, CriminalLessonFollowsUpOnceEvenWithTwoReports) {
  TutorialManager* tm = Kept<TutorialManager>("UI_Tutorial");
  ASSERT_NE(tm, nullptr);
  LoadGame();
  GameObject& criminal = Body("Criminal", true, true);
  TutorialTrigger& t = CreateGameObject("T").AddComponent<TutorialTrigger>();
  t.isCriminalTutorial = true;
  t.EnteredBy(criminal);
  // The follow-up is already noted when the criminal enters, before the first spotlight has ended.
  ASSERT_TRUE(tm->pendingSecondTutorial);
  auto* routine = criminal.GetComponent<FreezableRoutine>();
  const int freezesAtStart = routine->freezes;
  // The catch ends the first spotlight; two reports inside the wait start one follow-up.
  tm->DesactivateTutorial();
  EXPECT_FALSE(tm->showingTutorial);
  // The first report uses up the pending mark at once, although the follow-up comes only after a
  // wait. The second report, 0.2 s later, therefore finds nothing to start.
  EXPECT_FALSE(tm->pendingSecondTutorial);
  Seconds(0.2f);
  tm->DesactivateTutorial();
  ASSERT_TRUE(Until([&] { return tm->showingTutorial; }, 120));
  EXPECT_EQ(tm->tutoText->text, "Keep Shooting!");
  EXPECT_TRUE(Shown(tm->fingers[1].Get()));
  EXPECT_TRUE(criminal.GetComponent<Rigidbody>()->isKinematic());
  // One follow-up freezes the routine once more. Two reports that each started one would give
  // freezesAtStart + 2.
  EXPECT_EQ(routine->freezes, freezesAtStart + 1);
  EXPECT_FLOAT_EQ(tm->spotlightScale(), 0.07f);
  // The next report ends it for good.
  tm->DesactivateTutorial();
  // Leaves time for a third spotlight that must not come; the freeze count has to stay where the
  // follow-up put it.
  Seconds(1.5f);
  EXPECT_FALSE(tm->showingTutorial);
  EXPECT_EQ(routine->freezes, freezesAtStart + 1);
}

TEST_F(ExtraScreensTest, ButtonGrowsWhilePressedUnlessDisabled) {
  LoadGame();
  GameObject* play = FindGameObject("UI_Main/Landing/PlayButton");
  ASSERT_NE(play, nullptr);
  ButtonAnimation& a = play->AddComponent<ButtonAnimation>();
  const Vec3 noted = play->transform().localScale();
  a.OnPointerEnter();
  Seconds(0.4f);
  // The growth is added to the scale noted before, not multiplied: a button at 1 ends at 1.25. The
  // 0.4 s wait lets the movement finish first.
  EXPECT_NEAR(play->transform().localScale().x, noted.x + 0.25f, 1e-3f);
  a.OnPointerExit();
  Seconds(0.4f);
  EXPECT_NEAR(play->transform().localScale().x, noted.x, 1e-3f);
  // Being false here matters for the last check: the flag has been reset, so a greyed button that
  // did react would turn it true.
  EXPECT_FALSE(a.animated);
  play->GetComponent<Button>()->SetInteractable(false);
  a.OnPointerEnter();
  EXPECT_FALSE(a.animated) << "a greyed button does not move";
}

}  // namespace
}  // namespace sr::testing

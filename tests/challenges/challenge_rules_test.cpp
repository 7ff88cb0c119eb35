// The three challenge rules on a real game manager and a small phase: the clock, the shot
// clock with early and late catches, and the distance range at the phase's end.
#include <gtest/gtest.h>

#include "challenges/challenges.h"
#include "objects/objects.h"
#include "platform/ui/ui.h"
#include "tests/flow/flow_fixture.h"

namespace sr {
namespace {

// Adds the challenge components and their HUD to the flow fixture. A test calls Play first, then
// Target and Rule, because both of those attach to the current phase, and StartChallenge last.
class Rules : public testing::FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    RegisterChallengesComponents(engine->registry());
  }
  // Starts a game and builds just enough HUD for the rules to write to. Each call makes a new HUD
  // and repoints time and shoot, so a test may call it repeatedly.
  void Play() {
    Levels({{"A", ""}, {"B", ""}});
    Counters(0, 0, 0);
    LoadGame();
    gm->StartGame();
    Frames(2);
    GameObject& hud = CreateGameObject("Hud");
    time = &hud.AddComponent<TimeChallengeHudManager>();
    time->timerPanel = &CreateGameObject("TimerPanel", &hud.transform());
    time->timerText = &time->timerPanel->AddComponent<Text>();
    shoot = &hud.AddComponent<ShootChallengeHudManager>();
    shoot->shootPanel = &CreateGameObject("ShootPanel", &hud.transform());
    shoot->counterPanel = &CreateGameObject("CounterPanel", &shoot->shootPanel->transform());
    shoot->counterText = &shoot->counterPanel->AddComponent<Text>();
    shoot->maxCounterText = &shoot->shootPanel->AddComponent<Text>();
  }
  template <class R>
  R& Rule() {
    // The rule lives under the current phase and is registered as its challenge manager, which
    // lets the phase consult it when it ends.
    GameObject& o = CreateGameObject("Rule", &gm->currentPhase->transform());
    R& r = o.AddComponent<R>();
    gm->currentPhase->challengeManager = &r;
    return r;
  }
  HookingObject& Target(const std::string& name) {
    GameObject& o = CreateGameObject(name, &gm->currentPhase->transform());
    o.SetTag("DestroysCharacter");
    return o.AddComponent<HookingObject>();
  }
  // Seconds of game time (the game speed stretches them).
  void GameSeconds(float s) { Seconds(s / Time::TimeScale()); }
  std::string Clock() { return time->timerText->text; }
  std::string ShotClock() { return shoot->counterText->text; }

  TimeChallengeHudManager* time = nullptr;
  ShootChallengeHudManager* shoot = nullptr;
};

TEST_F(Rules, TenSecondsCountDownOncePerSecondAndWinAtZero) {
  Play();
  auto& rule = Rule<ChallengeManagerTime>();
  rule.totalTime = 10;
  int finished = 0;
  // Counts calls so that a finish signalled twice would show up.
  rule.OnChallengeFinished.AddListener([&] { ++finished; });
  rule.StartChallenge();
  EXPECT_EQ(Clock(), "10s");
  EXPECT_TRUE(time->timerPanel->activeSelf());
  // The waits land slightly past each whole second, at 1.02, 9.12 and 10.12 s, so frame rounding
  // cannot leave a reading on the edge of a tick.
  GameSeconds(1.02f);
  EXPECT_EQ(Clock(), "9s");
  GameSeconds(8.1f);
  EXPECT_EQ(Clock(), "1s");
  EXPECT_FALSE(gm->levelDecided);
  GameSeconds(1.0f);
  EXPECT_EQ(Clock(), "0s");
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(rule.isChallengeSucceded);
  EXPECT_TRUE(rule.WasChallengeWon());
  // The rule succeeds at zero, but the test allows further time before expecting the level to be
  // decided and the final scene shown.
  GameSeconds(2.0f);
  EXPECT_TRUE(gm->levelDecided);
  EXPECT_TRUE(FinalSceneShown());
  // The clock never reads below zero.
  EXPECT_EQ(TimeChallengeHudManager::Format(-0.4f), "0s");
  EXPECT_EQ(ShootChallengeHudManager::Format(-0.2f), "0.00s");
}

TEST_F(Rules, ALossStopsTheClock) {
  Play();
  auto& rule = Rule<ChallengeManagerTime>();
  rule.totalTime = 5;
  rule.StartChallenge();
  GameSeconds(2.1f);
  gm->EndGame(false);
  GameSeconds(5.0f);
  EXPECT_FALSE(rule.isChallengeSucceded);
  // The loss came after 2.1 of 5 seconds. The clock still reads 3s five seconds later, so it was
  // frozen, and the challenge did not succeed by running out.
  EXPECT_EQ(Clock(), "3s");
}

TEST_F(Rules, EarlyCatchesTakeTimeOffLateOnesAddAndAllCaughtWins) {
  Play();
  HookingObject& a = Target("A");
  HookingObject& b = Target("B");
  auto& rule = Rule<ChallengeManagerShoot>();
  rule.StartChallenge();
  ASSERT_EQ(rule.targetObjects.size(), 2u) << "each target once";
  EXPECT_EQ(ShotClock(), "0.00s");
  EXPECT_EQ(shoot->maxCounterText->text, "5.00s");
  // Activation marks the moment from which a target's catch time is measured. Both start together
  // here, so only the moment of the catch differs.
  a.OnObjectActivated.Invoke(&a);
  b.OnObjectActivated.Invoke(&b);
  GameSeconds(0.4f);
  a.OnObjectHooked.Invoke(&a);  // within 0.5 s: the whole 0.5 s off
  const float afterA = rule.currentTime;
  // The running time may drop below zero, here to about -0.1, even though the displayed clock does
  // not.
  EXPECT_NEAR(afterA, 0.4f - 0.5f, 0.03f);
  a.OnObjectHooked.Invoke(&a);  // a second web changes nothing
  EXPECT_FLOAT_EQ(rule.currentTime, afterA);
  GameSeconds(1.6f);  // b is 2 s old: its reward ran out below zero
  const float before = rule.currentTime;
  b.OnObjectHooked.Invoke(&b);
  // A catch this late costs the player: the clock gains 0.1 s instead of losing time. It is also
  // the last target, so the challenge is won and the counter stops.
  EXPECT_NEAR(rule.currentTime - before, 0.1f, 0.03f);
  EXPECT_TRUE(rule.isChallengeSucceded);
  EXPECT_FALSE(rule.counterActive);
  GameSeconds(2.0f);
  EXPECT_TRUE(FinalSceneShown());
}

TEST_F(Rules, PassingFiveSecondsWithATargetLeftLoses) {
  Play();
  HookingObject& a = Target("A");
  Target("B");
  auto& rule = Rule<ChallengeManagerShoot>();
  rule.StartChallenge();
  // The clock starts from -0.5, so after 5.4 s it reads about 4.9 and the game goes on. Another
  // 0.2 s takes it to 5.1, past the limit.
  a.OnObjectHooked.Invoke(&a);  // caught at once: 0.5 s off
  GameSeconds(5.4f);
  EXPECT_FALSE(gm->levelDecided);
  GameSeconds(0.2f);
  EXPECT_TRUE(gm->levelDecided);
  EXPECT_FALSE(rule.isChallengeSucceded);
  // The display stops at the limit although the running time has gone slightly beyond it.
  EXPECT_EQ(ShotClock(), "5.00s");
  EXPECT_TRUE(listener->Has("ShowResults lost"));
}

TEST_F(Rules, DistanceOutsideTheRangeAtThePhasesEndLoses) {
  struct Case {
    AxisConstraints axis;
    Vec3 second;
    bool won;
  };
  // The allowed range is 2 to 3. With NONE the full distance counts. With Y only the height of 2.2
  // counts, although the full distance is about 4.1; with X only the 0.5 counts, although the full
  // distance of about 2.5 would fit.
  for (const Case& c : {Case{AxisConstraints::NONE, {3.5f, 0, 0}, false},
                        Case{AxisConstraints::NONE, {2.5f, 0, 0}, true},
                        Case{AxisConstraints::Y, {3.5f, 2.2f, 0}, true},
                        Case{AxisConstraints::X, {0.5f, 2.5f, 0}, false}}) {
    Play();
    auto& rule = Rule<ChallengeManagerDistance>();
    rule.axisConstraint = c.axis;
    rule.targetDistanceMin = 2;
    rule.targetDistanceMax = 3;
    rule.firstObject = &CreateGameObject("First");
    GameObject& second = CreateGameObject("Second");
    second.transform().SetPosition(c.second);
    rule.secondObject = &second;
    rule.StartChallenge();
    Frames(2);
    // The result is already known while the phase is running, before EndPhase is called.
    EXPECT_EQ(rule.isChallengeSucceded, c.won);
    gm->EndPhase(false);
    // An unmet range marks the phase as still owing its special condition, and that turns the
    // ending into a loss.
    EXPECT_EQ(gm->currentPhase->mustMeetSpecialWinConditions, !c.won);
    GameSeconds(2.0f);
    EXPECT_TRUE(gm->levelDecided);
    EXPECT_EQ(FinalSceneShown(), c.won) << c.second.x;
    EXPECT_EQ(rule.WasChallengeWon(), c.won);
  }
}

}  // namespace
}  // namespace sr

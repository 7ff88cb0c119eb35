// The behaviour routine: counters, loops, chats, casts, ledges, the end.
#include "characters_fixture.h"
#include "platform/anim/anim.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"

namespace sr::testing {
namespace {

using Routines = CharactersTest;

TEST_F(Routines, WalkCountDownTurnsTwiceThenIdlesThenEveryFourth) {
  LoadGame();
  CharAnimationRoutine& r = Routine(MakePerson("Person_Good_A", {0, 0, 0}));
  r.isSmartCharacter = false;
  r.InterruptStateLoop();
  r.Walk(1);
  std::vector<char> outcome;  // 'T' turned, 'I' idle, '-' counted only
  auto request = [&] {
    const int before = r.movingDirection;
    r.ChangeMovingDirection();
    outcome.push_back(r.isIdle ? 'I' : (r.movingDirection != before ? 'T' : '-'));
    Seconds(0.45f);
    if (r.isIdle) r.Walk(1);
  };
  for (int i = 0; i < 7; ++i) request();
  EXPECT_EQ(std::string(outcome.begin(), outcome.end()), "TTITTTI");
  // Requests inside the turn's cool-down count but do not turn.
  r.Walk(1);
  r.ChangeMovingDirection();
  EXPECT_EQ(r.movingDirection, -1);
  r.ChangeMovingDirection();
  EXPECT_EQ(r.movingDirection, -1);
  EXPECT_EQ(r.walkCountDown, 2);
}

TEST_F(Routines, TalkCoolDown) {
  LoadGame();
  CharAnimationRoutine& r = Routine(MakePerson("Person_Good_A", {0, 0, 0}));
  r.Talk(1);
  EXPECT_TRUE(r.isTalking);
  EXPECT_FALSE(r.canTalkAgain);
  EXPECT_EQ(bubbles->lastEmotion, EmojiBubbleController::Emotion::Happy);
  EXPECT_EQ(r.liveStateLoops, 0);
  Seconds(r.talkDuration + 0.1f);
  EXPECT_FALSE(r.isTalking);
  EXPECT_FALSE(r.canTalkAgain);  // another talkDuration to wait
  Frames(1);
  EXPECT_EQ(r.liveStateLoops, 1);  // deciding again
  Seconds(r.talkDuration);
  EXPECT_TRUE(r.canTalkAgain);
}

TEST_F(Routines, PanicTurnsThreeTimesThenTerror) {
  LoadGame();
  CharAnimationRoutine& r = Routine(MakePerson("Person_Good_A", {0, 0, 0}));
  r.panicRunDuration = 100;
  r.PanicRun(1, false);
  for (int i = 0; i < 3; ++i) {
    const int before = r.movingDirection;
    r.ChangeMovingDirection();
    EXPECT_EQ(r.movingDirection, -before);
    EXPECT_TRUE(r.isPanicRunning);
    Seconds(0.45f);
  }
  r.ChangeMovingDirection();
  EXPECT_TRUE(r.isTerrified);
  EXPECT_FALSE(r.isPanicRunning);
  EXPECT_EQ(r.panicCountDown, 4);
  EXPECT_TRUE(r.gameObject().GetComponent<Animator>()->GetBool("Terrified"));
}

// Their own first decisions are stopped, so the walks below are what they do.
TEST_F(Routines, GoodPeopleMeetingChatThenCoolDown) {
  LoadGame();
  CharAnimationRoutine& a = Routine(MakePerson("Person_Good_A", {-0.5f, 0, 0}));
  CharAnimationRoutine& b = Routine(MakePerson("Person_Good_B", {0.5f, 0, 0}));
  for (CharAnimationRoutine* r : {&a, &b}) {
    r->timeBetweenActions = 100;
    r->walkProbs = 100;
    r->InterruptStateLoop();
  }
  a.Walk(1);
  b.Walk(-1);
  ASSERT_TRUE(engine->StepUntil([&] { return a.isTalking || b.isTalking; }, 120));
  // Both cast in the same frame, so both chat, facing each other.
  EXPECT_TRUE(a.isTalking && b.isTalking);
  EXPECT_FALSE(a.isWalking || b.isWalking);
  EXPECT_EQ(a.movingDirection, 1);
  EXPECT_EQ(b.movingDirection, -1);
  CharAnimationRoutine& talker = a;
  EXPECT_FALSE(talker.canTalkAgain);
  EXPECT_GE(bubbles->bubblesShown, 1);
  Seconds(talker.talkDuration + 0.1f);
  EXPECT_FALSE(talker.isTalking);
  EXPECT_FALSE(talker.canTalkAgain);  // another talkDuration to wait
  Seconds(talker.talkDuration);
  EXPECT_TRUE(talker.canTalkAgain);
}

// The casts left out (those that could only meet colliders whose hit changes nothing)
// leave every decision as it was: a crowd with a wall, a step, danger overhead and a bad
// guy, run both ways from the same seed.
TEST_F(Routines, LeavingOutPointlessCastsChangesNothing) {
  auto run = [&](bool skip, int* talks, int* panics, int* turns) {
    LoadGame();
    // Both runs start on the same beat of the every-third-frame casts, from one seed.
    while (Time::FrameCount() % 3 != 0) Frames(1);
    Random::InitState(11);
    MakeBox("Wall", {2.6f, 0.5f, 0}, {0.2f, 1, 2});
    MakeBox("Step", {-2.5f, 0.25f, 0}, {1, 0.5f, 2}, "Floor", "Floor");
    MakeBox("Danger", {0.3f, 0.9f, 0}, {0.3f, 0.3f, 0.3f}, "DestroysCharacter");
    std::vector<CharAnimationRoutine*> crowd;
    const char* looks[] = {"Person_Good_A", "Person_Good_B", "Person_Bad_A", "Person_Good_C"};
    for (int i = 0; i < 8; ++i) {
      CharAnimationRoutine& r =
          Routine(MakePerson(looks[i % 4], {-1.8f + 0.55f * static_cast<float>(i), 0, 0}));
      r.skipPointlessCasts = skip;
      r.timeBetweenActions = 1;
      r.walkProbs = 90;
      crowd.push_back(&r);
    }
    std::string trace;
    for (int f = 0; f < 400; ++f) {
      Frames(1);
      for (CharAnimationRoutine* r : crowd) {
        const Vec3 p = r->transform().position();
        trace += std::to_string(static_cast<int>(std::lround(p.x * 1e4f))) + ":" +
                 std::to_string(r->movingDirection) + (r->isTalking ? "T" : "") +
                 (r->isPanicRunning ? "P" : "") + (r->isTerrified ? "F" : "") +
                 (r->isWalking ? "W" : "") + " ";
        *talks += r->isTalking ? 1 : 0;
        *panics += r->isPanicRunning || r->isTerrified ? 1 : 0;
      }
    }
    for (CharAnimationRoutine* r : crowd) *turns += 4 - r->walkCountDown;
    return trace;
  };
  int talks = 0, panics = 0, turns = 0, talks2 = 0, panics2 = 0, turns2 = 0;
  const std::string all = run(false, &talks, &panics, &turns);
  const std::string skipping = run(true, &talks2, &panics2, &turns2);
  EXPECT_TRUE(all == skipping);
  EXPECT_EQ(talks, talks2);
  EXPECT_EQ(panics, panics2);
  // The scene exercises chats, danger and turns.
  EXPECT_GT(talks, 0);
  EXPECT_GT(panics, 0);
  EXPECT_GT(turns, 0);
}

TEST_F(Routines, DeadlyContactFreezesMovementButNotTheWalk) {
  LoadGame();
  CharacterBehaviour& p = MakePerson("Person_Good_A", {0, 0.01f, 0});
  CharAnimationRoutine& r = Routine(p);
  r.isSmartCharacter = false;  // no danger casts: only the contact
  r.InterruptStateLoop();
  p.rb->SetKinematic(false);
  MakeBox("Spikes", {0.45f, 0.5f, 0}, {0.4f, 1, 1}, "DestroysCharacter");
  r.Walk(1);
  ASSERT_TRUE(engine->StepUntil([&] { return r.isColliding; }, 120));
  const float x = p.transform().position().x;
  Seconds(0.5f);
  EXPECT_NEAR(p.transform().position().x, x, 0.02f);
  EXPECT_TRUE(r.isWalking);
  EXPECT_TRUE(p.animator->GetBool("Walking"));
  EXPECT_FALSE(p.exploded);
}

TEST_F(Routines, OneDecisionLoopPerPerson) {
  LoadGame();
  CharAnimationRoutine& r = Routine(MakePerson("Person_Good_A", {0, 0, 0}));
  r.panicRunDuration = 0.2f;
  r.terrifiedDuration = 0.2f;
  r.talkDuration = 0.2f;
  Frames(2);
  EXPECT_EQ(r.liveStateLoops, 1);
  r.PanicRun(1, false);
  Seconds(0.3f);
  r.BeTerrified();
  Seconds(0.3f);
  r.Talk(1);
  Seconds(0.3f);
  r.StartStateLoop();
  r.StartStateLoop();
  Frames(2);
  EXPECT_GE(r.stateLoopsStarted, 4);
  EXPECT_EQ(r.liveStateLoops, 1);
  // None while flying, none after the end.
  r.SetAISuspended();
  r.StartStateLoop();
  Frames(2);
  EXPECT_EQ(r.liveStateLoops, 0);
  r.isFlying = false;
  r.SetEndGame();
  r.StartStateLoop();
  Frames(2);
  EXPECT_EQ(r.liveStateLoops, 0);
}

TEST_F(Routines, OnlyTheHitsOfTheCastAreRead) {
  LoadGame();
  CharAnimationRoutine& r = Routine(MakePerson("Person_Good_A", {0, 0, 0}));
  GameObject& bomb = MakeBox("Bomb", {20, 0.5f, 0}, {0.3f, 0.3f, 0.3f}, "DestroysCharacter");
  // A stale entry from an earlier cast, beyond what the next casts return.
  r.environmentHits[10].collider = bomb.GetComponent<Collider>();
  r.environmentHits[10].point = {0.1f, 0.5f, 0};
  r.SetIdle();
  r.EnvironmentCheck();
  EXPECT_FALSE(r.isPanicRunning);
  EXPECT_FALSE(r.isTerrified);
  // A live hit above still counts.
  MakeBox("Falling", {0.05f, 0.6f, 0}, {0.3f, 0.3f, 0.3f}, "DestroysCharacter");
  r.EnvironmentCheck();
  EXPECT_TRUE(r.isPanicRunning);
  EXPECT_EQ(r.movingDirection, -1);
  EXPECT_EQ(world->screams, 1);
}

TEST_F(Routines, LedgeBrakingRampsBackToTheBaseSpeed) {
  LoadGame();
  floor->SetActive(false);
  MakeBox("Ledge", {0, -0.5f, 0}, {2, 1, 2}, "Floor", "Floor");  // floor from x = -1 to 1
  CharAnimationRoutine& r = Routine(MakePerson("Person_Good_A", {0, 0, 0}));
  r.InterruptStateLoop();
  r.Walk(1);
  Frames(1);
  r.speedRampTween.Kill();
  r.walkingSpeed = 0.1f;  // part-way through a ramp
  r.transform().SetPosition({0.9f, 0, 0});
  r.LedgeCheck();
  EXPECT_EQ(r.movingDirection, -1);
  EXPECT_FLOAT_EQ(r.walkingSpeed, 0);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(r.walkingSpeed, r.baseWalkingSpeed);
  EXPECT_FLOAT_EQ(r.baseWalkingSpeed, 0.4f);
  // Facing the floor, nothing happens.
  r.LedgeCheck();
  EXPECT_EQ(r.movingDirection, -1);
}

// The turn moves the body too: an interpolated body would put its old pose back.
TEST_F(Routines, TurnsReachTheBody) {
  LoadGame();
  CharacterBehaviour& p = MakePerson("Person_Good_A", {0, 0, 0});
  CharAnimationRoutine& r = Routine(p);
  r.InterruptStateLoop();
  r.Walk(1);
  Seconds(0.5f);
  EXPECT_NEAR(p.rb->rotation().EulerAngles().y, 90, 0.5f);
  EXPECT_NEAR(p.transform().eulerAngles().y, 90, 0.5f);
  EXPECT_GT(p.transform().position().x, 0.1f);
  r.SetIdle();
  Seconds(0.3f);
  EXPECT_NEAR(p.rb->rotation().EulerAngles().y, 180, 0.5f);
}

TEST_F(Routines, ScreenEdgeTurnsAWalker) {
  LoadGame();
  CharAnimationRoutine& r = Routine(MakePerson("Person_Good_A", {0, 0, 0}));
  r.ComputeScreenLimits();
  ASSERT_LT(r.leftScreenLimit, 0);
  ASSERT_GT(r.rightScreenLimit, 0);
  r.Walk(1);
  r.transform().SetPosition({r.rightScreenLimit - 0.1f, 0, 0});
  r.ScreenEdgeCheck();
  EXPECT_EQ(r.movingDirection, -1);
}

TEST_F(Routines, SequencedActionsAndMissingDistances) {
  LoadGame();
  CharacterBehaviour& p = MakePerson("Person_Bad_A", {0, 0, 0});
  CharAnimationRoutine& r = Routine(p);
  r.movementList = {Movement::WALK, Movement::RUN, Movement::TERRIFIED};
  r.distance = {-1};
  r.Activate();
  Frames(2);
  EXPECT_TRUE(r.isWalking);
  EXPECT_EQ(r.movingDirection, -1);
  LogCapture log;
  r.PerformNextSequenceAction();  // no distance entry: logged, a side is picked
  EXPECT_TRUE(r.isPanicRunning);
  EXPECT_NE(r.movingDirection, 0);
  EXPECT_TRUE(log.Contains("no distance entry"));
  r.PerformNextSequenceAction();
  EXPECT_TRUE(r.isTerrified);
  r.PerformNextSequenceAction();  // past the list: nothing
  EXPECT_TRUE(r.isTerrified);
}

TEST_F(Routines, EmptySequenceNeverMoves) {
  LoadGame();
  CharacterBehaviour& p = MakePerson("Person_Bad_A", {0, 0, 0});
  Routine(p).Activate();
  Seconds(2);
  EXPECT_NEAR(p.transform().position().x, 0, 1e-3f);
  EXPECT_FALSE(Routine(p).isWalking);
}

TEST_F(Routines, EndOfGameTerrifiesMovingPeopleOnly) {
  LoadGame();
  CharAnimationRoutine& walker = Routine(MakePerson("Person_Good_A", {-2, 0, 0}));
  CharAnimationRoutine& idle = Routine(MakePerson("Person_Good_B", {2, 0, 0}));
  walker.Walk(1);
  idle.SetIdle();
  walker.SetEndGame();
  idle.SetEndGame();
  EXPECT_TRUE(walker.isTerrified);
  EXPECT_TRUE(idle.isIdle);
  EXPECT_TRUE(walker.gameEnded && idle.gameEnded);
}

TEST_F(Routines, TutorialFreezeAndCapture) {
  LoadGame();
  CharacterBehaviour& p = MakePerson("Person_Bad_A", {0, 0, 0});
  CharAnimationRoutine& r = Routine(p);
  r.FreezeForTutorial(true);
  EXPECT_TRUE(p.rb->isKinematic());
  EXPECT_FALSE(p.animator->enabled());
  p.SetHooked();  // a frozen person's body stays kinematic
  EXPECT_TRUE(p.rb->isKinematic());
  r.FreezeForTutorial(false);
  EXPECT_FALSE(p.rb->isKinematic());
  EXPECT_TRUE(p.animator->enabled());
  r.SetCaptured();
  EXPECT_TRUE(p.animator->GetBool("Captured"));
}

}  // namespace
}  // namespace sr::testing
